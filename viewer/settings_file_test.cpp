#include "viewer/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "viewer/save_options.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using SettingsFile = testing::ViewerFixture;

std::string RecordBytes(const ViewerOptions& o) { return {reinterpret_cast<const char*>(&o), sizeof o}; }

TEST(SettingsPlaces, TheUserFileAndWhenItIsUsed) {
  EXPECT_EQ(UserSettingsFile("/x/conf", "/home/u"), "/x/conf/sivo/optionen");
  EXPECT_EQ(UserSettingsFile(nullptr, "/home/u"), "/home/u/.config/sivo/optionen");
  EXPECT_EQ(UserSettingsFile("", "/home/u"), "/home/u/.config/sivo/optionen");
  EXPECT_EQ(UserSettingsFile("relativ", "/home/u"), "/home/u/.config/sivo/optionen");
  EXPECT_EQ(UserSettingsFile(nullptr, ""), "");
  EXPECT_EQ(UserSettingsFile(nullptr, nullptr), "");

  const struct { bool installed; int here; bool userFile; } cases[] = {
      {false, -1, false},  // nothing known: the executable, as it is found
      {false, 1, false},   // started from its own directory
      {false, 0, true},    // elsewhere
      {true, 1, true},     // installed, even from its own directory
      {true, -1, true},
  };
  for (const auto& c : cases) {
    SettingsPlaces places;
    places.installed = c.installed;
    if (c.here >= 0) places.isOwnFile = [&c](const std::string& path) { return path == "sivo" && c.here == 1; };
    EXPECT_EQ(SavesIntoUserFile(places), c.userFile) << c.installed << " " << c.here;
  }
}

TEST_F(SettingsFile, OnlyAWholeRecordWithItsMarkerIsTaken) {
  ViewerOptions saved = options;
  saved.textColour = 0x2E;
  std::string wrongMarker = RecordBytes(saved);
  wrongMarker[5] = 'X';
  const struct { const char* what; std::optional<std::string> content; SettingsFound found; } cases[] = {
      {"none", std::nullopt, SettingsFound::None},
      {"valid", RecordBytes(saved), SettingsFound::Taken},
      {"short", RecordBytes(saved).substr(0, 27), SettingsFound::Invalid},
      {"long", RecordBytes(saved) + "\n", SettingsFound::Invalid},
      {"another marker", wrongMarker, SettingsFound::Invalid},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("optionen");
    if (c.content) Put("optionen", *c.content);
    ViewerOptions o = viewerOptions;
    EXPECT_EQ(LoadUserSettings("optionen", o), c.found) << c.what;
    EXPECT_EQ(o.textColour, c.found == SettingsFound::Taken ? 0x2E : viewerOptions.textColour) << c.what;
  }
  EXPECT_EQ(LoadUserSettings("", options), SettingsFound::None);
}

// The save key of a viewer that is not in its own directory: the record into the user's file, its
// directories made, the executable here not touched, and a window that says where.
TEST_F(SettingsFile, TheSaveKeyWritesTheUserFile) {
  Show(testing::NumberedLines(30));
  Put("sivo", "\x7F" "ELF" + RecordBytes(options));
  viewer.settings.userFile = "conf/sivo/optionen";
  viewer.settings.isOwnFile = [](const std::string&) { return false; };
  options.textColour = 0x2E;
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);
  EXPECT_EQ(Get("conf/sivo/optionen"), RecordBytes(options));
  EXPECT_EQ(Get("sivo"), "\x7F" "ELF" + RecordBytes(viewerOptions));
  EXPECT_EQ(WindowText(3, 13, 24), "Optionen gespeichert in:");
  EXPECT_EQ(WindowText(4, 13, 18), "conf/sivo/optionen");
  // A file in the way of the directory: the window says so and the viewer goes on.
  std::filesystem::remove_all("conf");
  Put("conf", "");
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);
  EXPECT_EQ(WindowText(3, 13, 27), "Optionen nicht gespeichert:");
  viewer.settings.userFile.clear();
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);
  EXPECT_EQ(WindowText(4, 13, 11), "(kein HOME)");
}

}  // namespace
}  // namespace sivo

/*
 * Runs SaveOptions against a file "sivo" built in the current directory and compares its bytes and
 * permission bits before and after. Run gives -1 when SaveOptions came back and 1 when a fatal
 * error ended the program. The success case checks the record and everything around it; the
 * failure cases change a colour first, so that a write to the file would show in the comparison.
 */
#include "viewer/save_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using SaveOptionsTest = testing::ViewerFixture;

std::string RecordBytes(const ViewerOptions& o) { return {reinterpret_cast<const char*>(&o), sizeof o}; }

// An executable as the linker makes one: its record far from both ends.
std::string Executable(const ViewerOptions& o) {
  // The literal is split because the E would otherwise be read as a further hex digit. The record
  // begins at 4 + 70000 = 70004.
  return "\x7F" "ELF" + std::string(70000, '\x90') + RecordBytes(o) + std::string(3000, '\0');
}

mode_t Mode(const char* path) {
  struct stat st {};
  stat(path, &st);
  return st.st_mode & 07777;
}

TEST_F(SaveOptionsTest, TheRecordIsWrittenAtItsMarkerKeepingThePermissionBits) {
  Show(testing::NumberedLines(30));
  const std::string before = Executable(options);
  Put("sivo", before);
  ASSERT_EQ(chmod("sivo", 0751), 0);
  options.textColour = 0x2E;
  options.joystickCalibration = {1, 2, 3, 4};
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);
  std::string after = Get("sivo");
  // Has to stop the test on a mismatch, as substr throws when its start lies beyond the end.
  ASSERT_EQ(after.size(), before.size());
  // The record is 28 bytes long, so the untouched rest begins at 70032.
  EXPECT_EQ(after.substr(70004, 28), RecordBytes(options));
  EXPECT_EQ(after.substr(0, 70004), before.substr(0, 70004));
  EXPECT_EQ(after.substr(70032), before.substr(70032));
  EXPECT_EQ(Mode("sivo"), 0751u);
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);  // twice: the same file
  EXPECT_EQ(Get("sivo"), after);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no copy left
}

TEST_F(SaveOptionsTest, WithoutTheFileAWindowSaysSoAndTheViewerGoesOn) {
  Show(testing::NumberedLines(30));
  // The frame's left edge is 10 + 10 = 20 and the text begins three columns on, at 23.
  viewer.view.panOffset = 90;  // ten columns: the window moves with the view
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), -1);
  EXPECT_EQ(WindowText(3, 23, 21), "sivo nicht gefunden !");
  EXPECT_EQ(WindowText(5, 20, 1), "\xD4");
  EXPECT_EQ(WindowText(5, 56, 1), "\xBC");
}

// Each failure ends the program with its message and leaves the file as it was.
TEST_F(SaveOptionsTest, FailuresLeaveTheFileAsItWas) {
  // The second case holds a whole record but fails on its first four bytes. In the third the
  // marker is found at offset 4, yet 20 bytes are left there, fewer than a record needs.
  const struct { const char* what; std::string content; mode_t mode; std::string_view message; } cases[] = {
      {"no marker", "\x7F" "ELF" + std::string(5000, '\0'), 0755, kMarkerMissing},
      {"not an executable", "Text mit " + RecordBytes(viewerOptions) + " darin\n", 0644, kMarkerMissing},
      {"marker at the very end", "\x7F" "ELF" + RecordBytes(viewerOptions).substr(0, 20), 0755, kMarkerMissing},
      {"read-only", Executable(viewerOptions), 0555, kExecutableNotWritten},
  };
  for (const auto& c : cases) {
    Show(testing::NumberedLines(30));
    Put("sivo", c.content);
    ASSERT_EQ(chmod("sivo", c.mode), 0);
    options.textColour = 0x2E;
    // Output gathers over the cases, so just the part added by this one is compared.
    std::size_t before = machine->standardOutput.captured().size();
    EXPECT_EQ(Run([&] { SaveOptions(viewer); }), 1) << c.what;
    EXPECT_EQ(machine->standardOutput.captured().substr(before), std::string(c.message) + "\r\n") << c.what;
    EXPECT_EQ(Get("sivo"), c.content) << c.what;
    EXPECT_EQ(Mode("sivo"), c.mode) << c.what;
    EXPECT_EQ(machine->bda.Read16(pc::bda::kColumns), 80) << c.what;  // back in text mode
    ASSERT_EQ(chmod("sivo", 0644), 0);
    std::filesystem::remove("sivo");
  }
  // A directory of that name is found by the search but cannot be read as a file, which leads to
  // the third message.
  std::filesystem::create_directory("sivo");
  Show(testing::NumberedLines(30));
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), 1);
  EXPECT_NE(machine->standardOutput.captured().find(kExecutableNotRead), std::string::npos);
}

TEST_F(SaveOptionsTest, AReadOnlyDirectoryKeepsTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into every directory";
  Show(testing::NumberedLines(30));
  const std::string before = Executable(options);
  Put("sivo", before);
  // The file itself stays writable, so the failure comes from the directory, where no new file can
  // be made.
  ASSERT_EQ(chmod(".", 0555), 0);
  options.textColour = 0x2E;
  EXPECT_EQ(Run([&] { SaveOptions(viewer); }), 1);
  ASSERT_EQ(chmod(".", 0755), 0);
  EXPECT_EQ(Get("sivo"), before);
}

}  // namespace
}  // namespace sivo

/*
 * Checks key scripts at three levels: text parsed into groups, text fed in pieces, and scripts
 * played on a test machine. The parsing tests need no machine and compare due times, codes and
 * paths. The playing tests register one script with both the machine and its keyboard, then drive
 * it by reading keys or waiting, so the machine's clock can be compared exactly. Tests that need
 * files write them to the temporary directory and remove them at the end.
 */
#include "platform/host/input/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/machine/machine.h"
#include "platform/testing/case_name.h"

namespace pc::host {
namespace {

using Codes = std::vector<std::uint8_t>;

// One row: a text and the groups it must give, each as a due time in milliseconds and its codes.
struct ParseCase {
  const char* text;
  std::vector<std::pair<Ms, Codes>> groups;
};

class KeyScriptParse : public testing::TestWithParam<ParseCase> {};

TEST_P(KeyScriptParse, GivesGroupsOfCodes) {
  std::vector<KeyGroup> groups = ParseKeyScript(GetParam().text);
  std::vector<std::pair<Ms, Codes>> got;
  // Only due time and codes are compared here; the capture kind and path have a test of their own.
  for (const KeyGroup& g : groups) got.emplace_back(g.due, g.codes);
  EXPECT_EQ(got, GetParam().groups) << GetParam().text;
}

// Extended keys show up as pairs, so <Up> is 0, 72. Rejected items come back character by
// character with their case kept. Waits in a row add up, 50 + 50 = 100, and a wait at the very end
// leaves no group behind.
INSTANTIATE_TEST_SUITE_P(
    Items, KeyScriptParse,
    testing::Values(
        ParseCase{"ab", {{0, {'a', 'b'}}}},
        ParseCase{"<F1><f10><Up><Down><Left><Right>",
                  {{0, {0, 59, 0, 68, 0, 72, 0, 80, 0, 75, 0, 77}}}},
        ParseCase{"<Home><End><PgUp><PgDn>", {{0, {0, 71, 0, 79, 0, 73, 0, 81}}}},
        ParseCase{"<Esc><Enter><Backspace><Tab>", {{0, {27, 13, 8, 9}}}},
        ParseCase{"<Alt-X><alt-q>", {{0, {0, 45, 0, 16}}}},
        ParseCase{"J\nN\r\n", {{0, {'J', 'N'}}}},
        ParseCase{"a<wait 100>b", {{0, {'a'}}, {100, {'b'}}}},
        ParseCase{"<wait 50><WAIT 50>x<wait 1>", {{100, {'x'}}}},
        ParseCase{"a<b", {{0, {'a', '<', 'b'}}}},
        ParseCase{"<nope>", {{0, {'<', 'n', 'o', 'p', 'e', '>'}}}},
        ParseCase{"<wait x><Alt-1>", {{0, {'<', 'w', 'a', 'i', 't', ' ', 'x', '>', '<', 'A', 'l', 't', '-', '1', '>'}}}},
        ParseCase{"", {}}),
    [](const testing::TestParamInfo<ParseCase>& p) { return TestCaseName(p.param.text); });

// "ab" forms a group due at 0 and <F2> one due at 1000.
TEST(KeyScript, GroupsEnterTheBufferTogetherAtTheirTime) {
  auto m = MakeTestMachine();
  KeyScript script(ParseKeyScript("ab<wait 1000><F2>"), m->Now());
  m->AddSource(&script);
  m->keyboard.AddSource(&script);
  EXPECT_EQ(m->keyboard.ReadKey(), 'a');
  // Nothing waits behind a plain key, however fast the script types; b enters at the next look.
  EXPECT_FALSE(m->keyboard.KeyPressed());
  EXPECT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), 'b');
  EXPECT_FALSE(m->keyboard.KeyPressed());
  // None of the looks so far has moved the clock.
  EXPECT_EQ(m->Now(), 0);
  // This read blocks until the second group is due, so the clock jumps to 1000. It returns the 0
  // of the extended key, and the scan code follows as a read of its own.
  EXPECT_EQ(m->keyboard.ReadKey(), 0);
  EXPECT_EQ(m->Now(), 1000);
  EXPECT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), scan::kF2);
  EXPECT_TRUE(m->keyboard.NoMoreKeys());
  // Reading with every source used up ends the program instead of blocking.
  EXPECT_THROW(m->keyboard.ReadKey(), ProgramExit);
}

TEST(KeyScript, WaitsAreOnTheProgramsClock) {
  auto m = MakeTestMachine();
  KeyScript script(ParseKeyScript("<wait 500>x"), m->Now());
  m->AddSource(&script);
  m->keyboard.AddSource(&script);
  // One millisecond short: a group is typed when its due time is reached, so 499 gives nothing and
  // 500 gives the key.
  m->WaitMs(499);
  EXPECT_FALSE(m->keyboard.KeyPressed());
  m->WaitMs(1);
  EXPECT_TRUE(m->keyboard.KeyPressed());
}

TEST(KeyScript, FileInUtf8BecomesCp437) {
  std::string path = testing::TempDir() + "keys_utf8.txt";
  // Two bytes for the first character and three for the second each become one code: 0x84, and '?'
  // for the one CP437 lacks. The line end at the close types nothing.
  std::ofstream(path, std::ios::binary) << "\xC3\xA4\xE2\x82\xAC<Enter>\n";  // ä, € (not in CP437)
  std::string error;
  auto script = KeyScript::FromFile(path, 0, error);
  ASSERT_NE(script, nullptr) << error;
  auto m = MakeTestMachine();
  m->AddSource(script.get());
  m->keyboard.AddSource(script.get());
  EXPECT_EQ(m->keyboard.ReadKey(), 0x84);
  EXPECT_EQ(m->keyboard.ReadKey(), '?');
  EXPECT_EQ(m->keyboard.ReadKey(), key::kEnter);
  std::remove(path.c_str());
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KeyScript, ScreenAndFrameItemsBetweenTheKeys) {
  // Expected groups: the key a at 0, the screen item at 0, the frame item at 5, the key b at 5.
  // The wait adds no group, since the open one after the screen item is still empty and is
  // dropped.
  std::vector<KeyGroup> groups = ParseKeyScript("a<screen  s.txt ><wait 5><FRAME f.ppm>b");
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].codes, Codes{'a'});
  EXPECT_EQ(groups[1].capture, Capture::Screen);
  // The spaces on both sides of the name are trimmed.
  EXPECT_EQ(groups[1].path, "s.txt");
  EXPECT_EQ(groups[2].capture, Capture::Frame);
  EXPECT_EQ(groups[2].due, 5);
  EXPECT_EQ(groups[3].codes, Codes{'b'});
  EXPECT_EQ(ParseKeyScript("<screen >")[0].codes.size(), 9u);  // no file: typed as it stands
}

// The screen item waits until the program has read the keys before it and looks again, takes
// the next frame, and only then lets the keys after it come.
TEST(KeyScript, ScreenItemTakesTheNextFrameAfterTheProgramReadTheKeys) {
  // The process number keeps test runs at the same time from sharing the files.
  std::string screen = testing::TempDir() + "keys_screen_" + std::to_string(getpid()) + ".txt";
  std::string frame = testing::TempDir() + "keys_frame_" + std::to_string(getpid()) + ".ppm";
  auto m = MakeTestMachine();
  KeyScript script(ParseKeyScript("xy<screen " + screen + "><frame " + frame + ">z"), m->Now());
  m->AddSource(&script);
  m->keyboard.AddSource(&script);
  EXPECT_EQ(m->keyboard.ReadKey(), 'x');
  m->console.Write("got x");
  EXPECT_EQ(m->keyboard.ReadKey(), 'y');
  m->console.Write(" and y");
  Ms before = m->Now();
  // This read is the look that both items wait for: the screen is taken at one frame, the frame
  // item at the following one, and only then does z arrive.
  EXPECT_EQ(m->keyboard.ReadKey(), 'z');
  EXPECT_EQ(m->Now(), Vga::FrameTakenAt(2));  // one frame for each item
  EXPECT_GT(m->Now(), before);
  // The text written after y was read is there too, so the dump was not taken as soon as the
  // buffer ran empty.
  EXPECT_EQ(ReadAll(screen).substr(0, 12), "got x and y\n");
  std::string ppm = ReadAll(frame);
  EXPECT_EQ(ppm.substr(0, 15), "P6\n720 400\n255\n");
  // 15 header bytes plus three bytes for each of 720 x 400 pixels, 864015 in all.
  EXPECT_EQ(ppm.size(), 15u + 720u * 400u * 3u);
  std::remove(screen.c_str());
  std::remove(frame.c_str());
}

TEST(KeyScript, MissingFileOrDirectoryIsReported) {
  // The first path fails to open; the second opens as a directory and is turned down afterwards.
  // Both must give the same message.
  for (const std::string path : {"/nonexistent/keys", "/"}) {
    std::string error;
    EXPECT_EQ(KeyScript::FromFile(path, 0, error), nullptr);
    EXPECT_EQ(error, "PC_KEYS: Datei " + path + " nicht lesbar");
  }
}

}  // namespace
}  // namespace pc::host

namespace pc::host {
namespace {

// Each key with its due time, and each item with its path: what a text types, however grouped.
std::vector<std::string> Typed(const std::vector<KeyGroup>& groups) {
  // Pieces split groups: "ab" fed byte by byte gives two groups instead of one, yet the same lines
  // "0 97" and "0 98".
  std::vector<std::string> typed;
  for (const KeyGroup& g : groups) {
    if (g.capture != Capture::None) typed.push_back(std::to_string(g.due) + " item " + g.path);
    for (std::uint8_t c : g.codes) typed.push_back(std::to_string(g.due) + " " + std::to_string(c));
  }
  return typed;
}

// A key file fed in pieces of any size types what the whole file types: items and UTF-8
// characters cut by a piece's end wait for the next piece.
TEST(KeyTextReader, PiecesOfAnySizeTypeWhatTheWholeTextTypes) {
  // The first text ends in an item that never closes and also has an unknown one; the second has
  // characters of two bytes among the keys and in a file name.
  const std::string texts[] = {
      "ab<F1>c<wait 20><screen s 1.txt>d<Alt-X><wait 5>e<frame f.ppm><unknown>x<y",
      "Grüße <Enter><wait 7>Ä<screen Bild ä.txt>ß",
  };
  for (const std::string& text : texts) {
    KeyTextReader whole;
    const std::vector<std::string> want = Typed(whole.Feed(text, true));
    ASSERT_FALSE(want.empty());
    // Starting at one byte, the sizes put a cut inside every item and every longer character.
    for (std::size_t size = 1; size <= text.size(); ++size) {
      KeyTextReader reader;
      std::vector<KeyGroup> groups;
      for (std::size_t at = 0; at < text.size(); at += size) {
        std::vector<KeyGroup> piece = reader.Feed(std::string_view(text).substr(at, size), false);
        groups.insert(groups.end(), piece.begin(), piece.end());
      }
      // The empty last feed releases what is still held, such as the "<y" that ends the first
      // text.
      std::vector<KeyGroup> rest = reader.Feed("", true);
      groups.insert(groups.end(), rest.begin(), rest.end());
      EXPECT_EQ(Typed(groups), want) << text << " in pieces of " << size;
    }
  }
}

// A file is read as its keys are used: a script of many keys keeps only a part of them.
TEST(KeyScript, AFileIsReadAsItsKeysAreTyped) {
  const std::string path = ::testing::TempDir() + "many.keys";
  {
    std::ofstream out(path, std::ios::binary);
    // 400000 codes are far more than kLowWater, so the script must go on reading while it plays.
    for (int i = 0; i < 200000; ++i) out << "ab";
    out << "<Esc>";
  }
  std::string error;
  std::unique_ptr<KeyScript> script = KeyScript::FromFile(path, 0, error);
  ASSERT_TRUE(script) << error;
  auto m = MakeTestMachine();
  m->keyboard.AddSource(script.get());
  m->AddSource(script.get());
  std::size_t read = 0;
  for (std::uint8_t k = 0; k != 27; ++read) {
    k = m->keyboard.ReadKey();
    // Even positions are a, odd ones b, and position 400000 is the <Esc> that ends the loop. A key
    // lost or doubled where two pieces meet would shift the pattern.
    ASSERT_EQ(k, read == 400000 ? 27 : (read % 2 ? 'b' : 'a')) << read;
    ASSERT_LE(m->keyboard.typedWaiting(), KeyScript::kTypeAhead);
  }
  // The count includes the <Esc>.
  EXPECT_EQ(read, 400001u);
  // Needs both an empty queue and a closed stream, so the end of the file must have been noticed.
  EXPECT_TRUE(script->Exhausted());
  m->RemoveSource(script.get());
  unlink(path.c_str());
}

}  // namespace
}  // namespace pc::host

/*
 * Checks the dump's text against a screen filled through the console and by direct cell writes,
 * and the error path of the file write.
 */
#include "platform/host/display/screen_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/machine/machine.h"

namespace pc::host {
namespace {

TEST(ScreenDump, TwentyFiveUtf8RowsWithoutTrailingBlanks) {
  auto m = MakeTestMachine();
  // The literal is split because a hex escape would otherwise take the following "e" as another
  // digit. 0x81 and 0xE1 are ü and ß in CP437.
  m->console.Write("Gr\x81\xE1" "e  \r\n\r\n");
  m->console.Write("\xC9\xCD\xBB");
  // Content in the last column keeps the 79 blanks before it, since only trailing ones go.
  m->screen.Set(79, 24, '!', 0x07);
  m->screen.Set(5, 3, 0, 0x07);  // a NUL cell reads as a blank
  std::string text = ScreenDumpText(m->NextScreen());
  std::istringstream lines(text);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "Grüße");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "╔═╗");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[24], std::string(79, ' ') + "!");
  EXPECT_EQ(text.back(), '\n');
}

TEST(ScreenDump, UnwritablePathIsReported) {
  auto m = MakeTestMachine();
  std::string error;
  EXPECT_FALSE(WriteScreenDump("/nonexistent/dir/screen.txt", m->NextScreen(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pc::host

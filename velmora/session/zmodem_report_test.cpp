/*
 * Checks the two readers behind a ZMODEM transfer: the watch that splits received characters into
 * shown text and a start header, and the report that turns the programs' messages into file
 * records. Both are driven by tables of input and expected result.
 */
#include "velmora/session/zmodem_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/session/zmodem_start.h"

namespace velmora {
namespace {

TEST(ZmodemStartWatch, HoldsWhatMayBeginTheHeaderAndShowsTheRest) {
  struct Case {
    std::string received;
    std::string shown;
    std::string started;  // the header handed on, empty when none came
  };
  // In "***" the third star breaks the match, so one star is shown and two stay held for the
  // header. The literals are split after \x18 because B and 0 are hex digits and would be read as
  // part of the escape.
  const Case cases[] = {
      {"plain text", "plain text", ""},
      {"rz\r**\x18" "B00", "rz\r", "**\x18" "B00"},
      {"***\x18" "B00", "*", "**\x18" "B00"},         // a third star: one shown, the header still comes
      {"**\x18" "B01", "**\x18" "B01", ""},           // ZRINIT: a receiver, no start
      {"**x*", "**x", ""},                             // the last star is held
      {"\x18\x18**\x18" "B0", "\x18\x18", ""},         // held at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    ZmodemStartWatch watch;
    std::string shown, started;
    for (char ch : c.received) {
      switch (watch.Take(ch)) {
        case ZmodemStartWatch::Step::kHeld: break;
        case ZmodemStartWatch::Step::kShow: shown += watch.Shown(); break;
        case ZmodemStartWatch::Step::kStart: started += watch.Shown(); break;
      }
    }
    // Bytes still held at the end are in neither string, which is why the last star of "**x*" is
    // missing from the expected text.
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(started, c.started);
  }
}

TEST(ZmodemReport, FilesBytesAndSkipsFromWhatLrzszSays) {
  struct Case {
    std::string said;
    std::vector<ZmodemFile> files;
    bool complete;
  };
  auto same = [](const std::vector<ZmodemFile>& a, const std::vector<ZmodemFile>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].name != b[i].name || a[i].bytes != b[i].bytes || a[i].total != b[i].total ||
          a[i].skipped != b[i].skipped)
        return false;
    return true;
  };
  // In the first case the closing "Bytes Sent:  20000" has no slash, so the total of 20000 stays
  // from the line before. A skip message naming the last file marks that record; with no such
  // record, as after "file exists, skipped: f.bin", it adds one whose total stays -1.
  const Case cases[] = {
      {"Sending: f.bin\n\rBytes Sent:   1024/  20000   BPS:250377   ETA 00:00  \rBytes Sent:  20000   BPS:4291067"
       "     \n\r\nTransfer complete\n",
       {{"f.bin", 20000, 20000, false}}, true},
      {"rz waiting to receive.\r     \rReceiving: f.bin\n\rBytes received:    1024/  20000   BPS:5355320 ETA 00:00  "
       "\rBytes received:   20000/  20000   BPS:51400784 \r\n\r\nTransfer complete\n",
       {{"f.bin", 20000, 20000, false}}, true},
      {"rz waiting to receive.file exists, skipped: f.bin\nSkipped\n\nTransfer complete\n",
       {{"f.bin", 0, -1, true}}, true},
      {"Receiving: sub/g.bin\nrz: cannot open sub/g.bin: No such file or directory\nSkipped\n\nTransfer complete\n",
       {{"sub/g.bin", 0, -1, true}}, true},
      {"Sending: f.bin\nsz: skipped: f.bin\n", {{"f.bin", 0, -1, true}}, false},
      {"Receiving: a\n\rBytes received:  3/ 3\nReceiving: b\n\rBytes received:  7/ 9\n",
       {{"a", 3, 3, false}, {"b", 7, 9, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // Whole, and a byte at a time: a line may come in pieces.
    for (std::size_t piece : {c.said.size(), std::size_t{1}}) {
      ZmodemReport report;
      // substr cuts the last piece to what is left; a piece size of 0 would never advance, so no
      // case may have empty text.
      for (std::size_t at = 0; at < c.said.size(); at += piece) report.Feed(c.said.substr(at, piece));
      EXPECT_TRUE(same(report.files(), c.files));
      EXPECT_EQ(report.complete(), c.complete);
    }
  }
}

}  // namespace
}  // namespace velmora

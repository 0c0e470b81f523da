/*
 * Checks marking, drawing and printing of a range, partly by keys typed into the control loop and
 * partly by direct calls. The fixture is itself the printer's sink, so what PrintRange writes
 * collects in one string that is compared with the expected lines. Line numbers count from 0, and
 * the numbered texts hold their own number in each line.
 */
#include "viewer/range.h"

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "viewer/control_loop.h"
#include "viewer/display/text_window.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using testing::Extended;
using testing::Look;
using testing::Typed;

class Range : public testing::ViewerFixture, public pc::PrinterSink {
protected:
  Range() {
    machine->printer.SetSink(this);
    OpenPrinter(viewer);
  }
  void Print(const std::uint8_t* bytes, std::size_t n) override { printed.append(reinterpret_cast<const char*>(bytes), n); }
  // Both ends are included, as in PrintRange: Lines(1, 2) gives "Zeile 1\r\nZeile 2\r\n".
  std::string Lines(int first, int last) const {
    std::string s;
    for (int i = first; i <= last; ++i) s += "Zeile " + std::to_string(i) + "\r\n";
    return s;
  }
  std::string printed;
};

TEST_F(Range, ThePrinterIsInRawMode) {
  // Bit 5 (0x20) is set in the low byte 0xE0; the high byte 0xA0 is still reported although
  // OpenPrinter sends back only the low one.
  EXPECT_EQ(viewer.printer.Ioctl(0x4400).value, 0xA0E0);
}

// A at line 100, E at line 130: lines 100 to 154 marked over all 160 columns, 55 lines printed.
TEST_F(Range, MarkShowAndPrint) {
  Show(testing::NumberedLines(300));
  // top is captured by value because the step runs later, when at has already returned.
  auto at = [&](std::int32_t top) { return Look([&, top] { viewer.view.topLine = top; }); };
  std::vector<std::uint8_t> attributes;
  Type({at(100), Typed('a'), at(130), Typed('e'), Look([&] {
          for (int row : {0, 24, 25})
            for (int column : {0, 9, 159}) attributes.push_back(WindowAttr(row, column));
        }),
        Typed('D'), Typed(27)});
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_EQ(viewer.mark.markBegin, 100);
  EXPECT_EQ(viewer.mark.markEnd, 154);
  EXPECT_EQ(attributes, (std::vector<std::uint8_t>{0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1E, 0x1E, 0x1E}));
  EXPECT_EQ(printed, Lines(100, 154));
}

TEST_F(Range, EmptyRangesPrintNothing) {
  Show(testing::NumberedLines(300));
  PrintRange(viewer);  // nothing marked yet
  viewer.view.topLine = 100;
  SetMarkBegin(viewer);
  viewer.view.topLine = 50;
  SetMarkEnd(viewer);  // 74, before the begin
  PrintRange(viewer);
  RenderLines(viewer, 50, 75, true);
  EXPECT_EQ(WindowAttr(24, 0), 0x1E);
  EXPECT_EQ(printed, "");
}

// Past the text's last line only the lines that exist; raw mode passes a Ctrl-Z; an empty line is
// a line (CR LF), a slot without a line is nothing.
TEST_F(Range, ARangePastTheTextPrintsTheLinesThatExist) {
  Show("eins\n\nzwei\x1A" "drei\n");
  // Slots 3 to 40 hold no text but lie within the first block, so the walk passes over them
  // silently and ends at 40 without a fatal error.
  viewer.mark = {0, 40};
  PrintRange(viewer);
  EXPECT_EQ(printed, "eins\r\n\r\nzwei\x1A" "drei\r\n");
}

TEST_F(Range, ARangeBeyondTheBlockChainEndsTheProgramAfterTheLinesBefore) {
  Show(testing::NumberedLines(16010));
  LineBlock* second = viewer.store.firstBlock->next;
  viewer.store.firstBlock->next = nullptr;
  viewer.mark = {15995, 16005};
  EXPECT_EQ(Run([&] { PrintRange(viewer); }), 1);
  EXPECT_EQ(printed, Lines(15995, 15999));
  EXPECT_EQ(machine->standardOutput.captured(), "Falsche Textstelle\r\n");
  printed.clear();
  // Here the very first place is already outside the chain, so the program ends before anything is
  // written.
  viewer.mark = {16000, 16001};
  EXPECT_EQ(Run([&] { PrintRange(viewer); }), 1);
  EXPECT_EQ(printed, "");
  viewer.store.firstBlock->next = second;
}

// Keys typed at the F3 window act at once.
TEST_F(Range, TheWindowAndItsKeys) {
  Show(testing::NumberedLines(100));
  viewer.view.panOffset = 0;
  Type({Extended(pc::scan::kF3), Look([&] {
          EXPECT_EQ(WindowText(3, 13, 30), "  Bereich w\x84hlen und Drucken  ");
          EXPECT_EQ(WindowText(5, 13, 16), "  A       Anfang");
          EXPECT_EQ(WindowText(6, 13, 14), "  E       Ende");
          EXPECT_EQ(WindowText(7, 13, 17), "  D       Drucken");
          EXPECT_EQ(WindowText(9, 10, 1), "\xD4");
          EXPECT_EQ(WindowText(1, 61, 1), "\xB7");
        }),
        Typed('e'), Extended(pc::scan::kF3), Typed('d'), Typed(27)});
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  viewer.mark.markBegin = 1;
  EXPECT_EQ(printed, Lines(1, 24));
}

}  // namespace
}  // namespace sivo

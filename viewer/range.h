#pragma once
// Marking a range of whole lines (A: its begin at the top row, E: its end at window row 24) and
// printing it (D) on LPT1, which the program start opens and switches to raw mode. F3 lists the
// keys.
namespace sivo {

struct Viewer;

// Opens LPT1 as a file for writing and puts it into raw mode (IOCTL 4400h, bit 5, 4401h).
void OpenPrinter(Viewer& v);
void SetMarkBegin(Viewer& v);
void SetMarkEnd(Viewer& v);
// Each line of the range that the text holds, then CR LF; an empty slot writes nothing. No page
// layout. A range outside the block chain ends the program after the lines before it.
void PrintRange(Viewer& v);
// F3: waits for a key without reading it, so A, E and D typed at the window work at once.
void ShowRangeWindow(Viewer& v);

}  // namespace sivo

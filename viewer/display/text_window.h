#pragma once
// The text window: lines rendered into the off-screen row ring in the normal or the marked colour,
// the ring copied into the virtual screen, whole-row scrolls that turn the ring and render only
// the new rows, the hardware cursor as a position marker, and the output that every pop-up window
// is drawn with. Window rows count from the text window's first row (memory row 1).
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/viewer.h"

namespace sivo {

void RenderLine(Viewer& v, int windowRow, std::uint8_t attribute, std::string_view text, bool show);
void RenderLines(Viewer& v, std::int32_t first, std::int32_t last, bool show);
void ShowRing(Viewer& v);
void ScrollRowsDown(Viewer& v, int rows);  // after topLine grew by rows
void ScrollRowsUp(Viewer& v, int rows);    // after topLine shrank by rows
void UpdatePositionMarker(Viewer& v);

// Straight into video memory: a window row of the text window, or the status line (memory row 0,
// to column 79 at most).
void WriteAt(Viewer& v, int column, int windowRow, std::uint8_t attribute, std::string_view text);
void WriteStatus(Viewer& v, int column, std::uint8_t attribute, std::string_view text);
// The attribute of count cells from the 1-based column on; the characters stay.
void PaintAttributes(Viewer& v, int column, int windowRow, int count, std::uint8_t attribute);
// Redraws the text window (wiping any window on it), then a frame from left to right + 1 with
// single top and left edges and double bottom and right edges.
void DrawFrame(Viewer& v, int left, int top, int right, int bottom);
// A pop-up window of the menus: framed from column 10 to 60 of the view and from window row 1 to
// bottom, its lines written in the menu colour from column 13. Returns the view's first column.
struct WindowLine {
  int row;
  std::string_view text;
};
int DrawMenuWindow(Viewer& v, int bottom, std::span<const WindowLine> lines);
// Windows on screen take the current menu and info colours; the status line is left alone.
void Recolour(Viewer& v);

// Waits until a key is pressed without reading it (or until no key can come any more), so that
// the control loop acts on it.
void WaitForKeyPress(pc::Machine& machine);

}  // namespace sivo

#pragma once
// The mouse driver (interrupt 33h) on the machine's mouse, with the functions a text program
// uses. Positions are in the driver's text-mode coordinates, a screen of 640 x 200 (8 per
// character cell). Motion moves the position by a point for each mickey across and for each two
// down (8 and 16 mickeys for 8 points, a driver's default ratio); the position always stays
// within the ranges. A pointer that stands on the shown screen (the terminal's, the window's)
// places the position directly: its top edge is the vertical minimum, its bottom edge the
// maximum, its left and right edges those of the horizontal range, so that the whole range is
// reachable however coarse the pointer's steps are (on a terminal of 25 rows a row is 8 1/3 of
// a range of 200).
#include <cstdint>

namespace pc {

class Machine;

// Function 0: AX -1 and BX the number of buttons when a mouse is there, else both 0. Centres
// the position and sets the ranges to the whole screen.
struct MouseResetResult {
  std::uint16_t ax, bx;
};
MouseResetResult MouseReset(Machine& machine);

// Function 3: BX the buttons (bit 0 left, 1 right, 2 middle), CX x, DX y.
struct MousePosition {
  std::uint16_t buttons;
  std::int16_t x, y;
};
MousePosition MouseReadPosition(Machine& machine);

// Function 4: CX x, DX y, kept within the ranges.
void MouseSetPosition(Machine& machine, std::int16_t x, std::int16_t y);
// Functions 7 and 8: CX minimum, DX maximum (swapped when given the other way round).
void MouseSetHorizontalRange(Machine& machine, std::int16_t minimum, std::int16_t maximum);
void MouseSetVerticalRange(Machine& machine, std::int16_t minimum, std::int16_t maximum);

}  // namespace pc

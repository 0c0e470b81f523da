#pragma once
// The BIOS video services (interrupt 10h) that text programs use, on the machine's VGA, video
// memory and BIOS data area.
//
// Set mode (00h) knows the colour text modes 2 and 3 (80 x 25, the same here); any other mode
// number changes nothing. It clears the 32 KB of colour text memory to blanks in light grey on
// black (unless bit 7 of the mode number asks to keep memory), programs every VGA register as
// mode 3 has it and puts back every BIOS data area value of the video: mode, columns, page size,
// page start, the eight cursor positions, cursor shape, active page, CRT controller port, rows and
// character height. Set cursor position (02h) keeps the page's position in the BIOS data area
// and, for the active page, moves the hardware cursor to page start + row x columns + column,
// with the columns the BIOS data area holds.
#include <cstdint>

namespace pc {

class Machine;

inline constexpr std::uint8_t kTextMode3 = 3;

// Service 00h, AL = mode.
void VideoSetMode(Machine& machine, std::uint8_t mode);
// Service 02h, BH = page, DH = row, DL = column (0-based).
void VideoSetCursorPosition(Machine& machine, std::uint8_t page, std::uint8_t row, std::uint8_t column);

}  // namespace pc

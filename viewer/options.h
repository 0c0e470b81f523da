#pragma once
// The viewer's settings: one 28-byte record of the program's own initialised data, starting with
// a length-prefixed marker by which the save key finds it in the executable file. The running
// program uses the record as the executable holds it; nothing is read at start.
#include <cstddef>
#include <cstdint>

namespace sivo {

enum class ReadMode : std::uint8_t { Readln = 0, Blockread = 1 };

struct JoystickCalibration {
  std::uint16_t xUpperLeft, xLowerRight, yUpperLeft, yLowerRight;
};

struct ViewerOptions {
  std::uint8_t markerLength;
  char marker[11];
  std::uint8_t textColour;
  std::uint8_t menuColour;
  std::uint8_t infoColour;
  std::uint8_t markedColour;
  std::uint8_t joystickOn;
  std::uint8_t mouseOn;
  JoystickCalibration joystickCalibration;  // little-endian, as the host stores it
  std::uint8_t pauseEachLine;
  ReadMode readMode;
};

static_assert(sizeof(ViewerOptions) == 28, "the record is stored in the executable as laid out");
static_assert(offsetof(ViewerOptions, textColour) == 12);
static_assert(offsetof(ViewerOptions, joystickCalibration) == 18);
static_assert(offsetof(ViewerOptions, pauseEachLine) == 26);
static_assert(offsetof(ViewerOptions, readMode) == 27);

// The record in the executable's data. Changed by keys while the program runs.
extern ViewerOptions viewerOptions;

}  // namespace sivo

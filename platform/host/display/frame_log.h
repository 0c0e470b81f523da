#pragma once
// The frame log, written on request (PC_FRAME_LOG=FILE): a line for each frame a display
// presented, "frame modelled presented y x": the frame's number, the moment the machine took it
// and the moment it was presented, both in microseconds on the program's clock, and the scroll
// offset it shows (scan lines down and dots across, from the start address, preset row scan and
// pel panning). It shows whether every frame was shown once and how evenly the picture moved.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/machine/display_registers.h"
#include "platform/types/units.h"

namespace pc::host {

struct ScrollOffset {
  int y = 0, x = 0;
};
ScrollOffset ScrollOffsetOf(const DisplayRegisters& registers);

struct FrameStamp {
  std::int64_t number = 0;
  Ns modelled{0};
  Ns presented{0};
  ScrollOffset scroll;
};

class FrameLog {
public:
  // Null with the reason in error when the file cannot be written.
  static std::unique_ptr<FrameLog> Open(const std::string& path, std::string& error);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void Write(const FrameStamp& stamp);

private:
  explicit FrameLog(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

}  // namespace pc::host

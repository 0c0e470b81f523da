/*
 * Turns display registers into a scroll offset and writes one text line per presented frame to a
 * file that FrameLog holds open until it is destroyed.
 */
#include "platform/host/display/frame_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace pc::host {

ScrollOffset ScrollOffsetOf(const DisplayRegisters& r) {
  int rowCells = r.RowCells() > 0 ? r.RowCells() : 1;
  int pel = r.pelPanning >= 8 ? 0 : r.pelPanning + 1;  // 9-dot text: 8 is no shift, 0-7 one to eight
  // With 80 cells a row, 16 scan lines, start address 165, preset row scan 3 and pel panning 0: y
  // = 2 * 16 + 3 = 35, x = 5 * 9 + 1 = 46.
  return {r.startAddress / rowCells * (r.maxScanLine + 1) + r.presetRowScan, r.startAddress % rowCells * 9 + pel};
}

std::unique_ptr<FrameLog> FrameLog::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "we");
  if (file == nullptr) {
    error = "Bildprotokoll " + path + " nicht schreibbar: " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog() { std::fclose(file_); }

void FrameLog::Write(const FrameStamp& s) {
  std::fprintf(file_, "%" PRId64 " %" PRId64 " %" PRId64 " %d %d\n", s.number, s.modelled.count() / 1000,
               s.presented.count() / 1000, s.scroll.y, s.scroll.x);
}

}  // namespace pc::host

#pragma once
// Blockread's cutting of lines out of a raw buffer in place: each line's length goes into the byte
// in front of it (offset 0 of the buffer, or the byte that ended the line before), and its address
// into the next slot of the store. A line holds at most 160 characters; the text after the 160th
// goes on as the next line, and that 160-character piece is copied out beside the buffers, so that
// its last character can become the continuation's length byte and nothing is lost.
#include <cstddef>
#include <cstdint>

#include "viewer/loader_support.h"

namespace sivo {

class LineCutter {
public:
  LineCutter(SlotWriter& slots, CopyArena& arena) : slots_(slots), arena_(arena) {}

  // Cuts the lines of data[slot+1, end) out in place (end at most 65536). Returns the slot of the
  // line that the piece does not finish (to be carried), or end when everything was cut. With
  // final set nothing more follows, so the last line ends at end.
  std::size_t Cut(std::uint8_t* data, std::size_t slot, std::size_t end, bool final);

private:
  // A copy of the 160 characters at chars, length byte first, beside the buffers; null when it is
  // not in the budget.
  const std::uint8_t* CopyOut(const std::uint8_t* chars);
  // Stores the line in the run's next slot; the run is empty once loading has to stop.
  void Store(SlotWriter::Run& run, const std::uint8_t* line) {
    *run.next++ = line;
    if (run.next == run.end) run = slots_.Filled(run);
  }

  SlotWriter& slots_;
  CopyArena& arena_;
};

// Where Cut(data, 0, end, false) leaves off when nothing stops it (end at least 1), found from the
// piece's end: the length slot of the line it does not finish. It reads the bytes only, so the
// next piece can be read behind the carried line before this one is cut.
std::size_t UnfinishedLineSlot(const std::uint8_t* data, std::size_t end);

}  // namespace sivo

/*
 * Tracks the bytes written against the room reserved, so that a growing output finds its space
 * taken before the bytes arrive.
 */
#include "converters/mail/reserving_writer.h"

#include <algorithm>

namespace quernel {

ReservingWriter::~ReservingWriter() {
  if (reserved_ > 0) file_.GiveBackRoom();
}

bool ReservingWriter::Write(std::span<const std::string_view> parts) {
  std::uint64_t size = 0;
  for (std::string_view part : parts) size += part.size();
  // After the first refusal the rest is written without reserving.
  while (reserving_ && written_ >= kFirstStep && written_ + size > reserved_) {
    const std::uint64_t from = std::max(reserved_, written_);
    // With 1.5 MB written and nothing reserved, the step covers 1.5 to 3 MB; a write reaching
    // further goes round again.
    const std::uint64_t step = std::min(written_, kLargestStep);
    reserving_ = file_.ReserveRoom(from, step);
    if (reserving_) reserved_ = from + step;
  }
  const std::uint64_t done = file_.WriteGathered(parts);
  written_ += done;
  return done == size;
}

}  // namespace quernel

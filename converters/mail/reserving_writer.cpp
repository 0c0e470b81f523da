#include "converters/mail/reserving_writer.h"

namespace quernel {

ReservingWriter::~ReservingWriter() {
  if (reserved_ > 0) file_.GiveBackRoom();
}

bool ReservingWriter::Write(std::span<const std::string_view> parts) {
  std::uint64_t size = 0;
  for (std::string_view part : parts) size += part.size();
  // After the first refusal the rest is written without reserving.
  while (reserving_ && written_ + size > reserved_) {
    reserving_ = file_.ReserveRoom(reserved_, kStep);
    if (reserving_) reserved_ += kStep;
  }
  const std::uint64_t done = file_.WriteGathered(parts);
  written_ += done;
  return done == size;
}

}  // namespace quernel

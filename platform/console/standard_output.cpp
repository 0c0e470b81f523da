/*
 * Routes a program's output to the ANSI console, a capture string or a host descriptor. Only Write
 * to a descriptor fills the pending buffer. Flush empties it when it is full, when the frame
 * deadline falls due at a poll or before a wait, and on destruction.
 */
#include "platform/console/standard_output.h"

#include "platform/console/ansi_console.h"
#include "platform/console/teletype_copy.h"
#include "platform/machine/machine.h"
#include "platform/dos/host_file.h"

namespace pc {

namespace {
constexpr std::size_t kBufferLimit = 65536;

// On a closed pipe the rest is lost, as under DOS.
void WriteFd(int fd, std::string_view bytes) { hostfile::WriteAll(fd, bytes.data(), bytes.size()); }
}  // namespace

StandardOutput::~StandardOutput() { Flush(); }

void StandardOutput::Write(std::string_view bytes) {
  switch (target_) {
    case Target::Console:
      ansi_.Write(bytes);
      copy_.PutStream(bytes);
      break;
    case Target::Capture: captured_.append(bytes); break;
    case Target::HostFd:
      if (bytes.size() >= kBufferLimit) {  // a large block goes straight out, after what is pending
        // Pending bytes were written earlier, so they must leave first to keep the stream in
        // order.
        Flush();
        WriteFd(fd_, bytes);
        break;
      }
      pending_.append(bytes);
      // Checked after appending: 65535 pending bytes plus 1 reach the limit and go out in one
      // write.
      if (pending_.size() >= kBufferLimit) Flush();
      break;
  }
}

void StandardOutput::WriteThrough(std::string_view bytes) {
  switch (target_) {
    case Target::Console: ansi_.Write(bytes); break;
    case Target::Capture: captured_.append(bytes); break;
    case Target::HostFd: WriteFd(fd_, bytes); break;
  }
}

void StandardOutput::WriteThrough(std::span<const std::string_view> parts) {
  if (target_ == Target::HostFd) {
    hostfile::WriteAllGathered(fd_, parts);
    return;
  }
  for (std::string_view part : parts) WriteThrough(part);
}

void StandardOutput::Flush() {
  deadline_.Done();
  if (pending_.empty()) return;
  // No target check is needed: SetTarget flushes before it switches, so pending bytes belong to
  // the current descriptor.
  WriteFd(fd_, pending_);
  pending_.clear();
}

void StandardOutput::Gather(Machine& machine) {
  if (pending_.empty()) return deadline_.Done();
  if (deadline_.DueAtPoll(machine.Now())) Flush();
}

void StandardOutput::BeforeWait(Machine& machine, Ms until) {
  if (pending_.empty()) return deadline_.Done();
  if (deadline_.DueBeforeWait(machine.Now(), until)) Flush();
}

}  // namespace pc

// The connection records on disk: the start kept in "LASTCONN.DAT" (the packed DOS date and time,
// four bytes little-endian), taken back at the end for a line appended to "CONNECTS.DAT".
#include "velmora/session/connection_records.h"

#include <array>
#include <cstdint>

#include "platform/dos/byte_file.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/text_file.h"
#include "platform/machine/machine.h"
#include "velmora/session/connection_journal.h"
#include "velmora/session/file_trouble.h"
#include "velmora/session/name_files.h"

namespace velmora {

namespace {

constexpr const char* kStartFile = "LASTCONN.DAT";
constexpr const char* kJournal = "CONNECTS.DAT";

// The kept start, and the file gone; the end itself when there is none, or when what is kept
// is no date DOS could have written (then the record is one of no length).
pc::DateTime TakeStart(const pc::DateTime& end) {
  if (!FileExists(kStartFile)) return end;
  std::array<std::uint8_t, 4> bytes{};
  pc::ByteFile file;
  std::size_t got = 0;
  if (file.OpenRead(kStartFile)) {
    got = file.Read(bytes.data(), bytes.size());
    file.Close();
  }
  pc::DeleteFile(kStartFile);
  if (got != bytes.size()) return end;
  const std::uint32_t packed = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
  const pc::DateTime start = pc::UnpackDateTime(packed);
  return IsValidDateTime(start) ? start : end;
}

}  // namespace

void KeepConnectionStart(SessionState& state, const pc::DateTime& now) {
  const std::uint32_t packed = pc::PackDateTime(now);
  const std::array<std::uint8_t, 4> bytes{
      static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
      static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
  pc::ByteFile file;
  if (!file.Create(kStartFile)) {
    ReportFileTrouble(state, kStartFile, kCannotCreate);
    return;
  }
  const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
  file.Close();
  if (!written) ReportFileTrouble(state, kStartFile, kWriteFailed);
}

void RecordConnection(SessionState& state, pc::Machine& machine) {
  const pc::DateTime end = pc::GetDateTime(machine);
  const pc::DateTime start = TakeStart(end);
  pc::TextFile journal;
  WatchWrites(state, journal);
  if (!journal.Append(kJournal)) {
    ReportFileTrouble(state, kJournal, kCannotCreate);
    return;
  }
  journal.WriteLine(FormatConnectionLine(ConnectionInitials(machine.args), start, end));
  journal.Close();
}

}  // namespace velmora

#pragma once
// The few POSIX file calls the DOS services (and the platform's other writers of descriptors) are
// built on, with the retries they need, so the services themselves read as DOS calls. Names given
// here are host paths (already resolved).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pc::hostfile {

enum class Mode { Read, Create, Append };

// A descriptor for the path, or -1. Only regular files, character devices and FIFOs (a pipe by
// name: /dev/stdin, <(...)) are opened, never a directory.
int Open(const std::string& path, Mode mode);
void CloseFd(int fd);
// A descriptor of its own for the process's standard input, or -1.
int DuplicateStandardInput();
// A second descriptor of the same open file (its position shared), closed on exec; -1 on failure.
int Duplicate(int fd);
// The whole content of an open descriptor from its current position; false on a read error.
bool ReadAll(int fd, std::string& out);
// Reads up to count bytes (fewer only at the end or on an error); the count read.
std::size_t ReadSome(int fd, void* buffer, std::size_t count);
// Where the file's data goes on at or after offset: past a hole (bytes the file does not hold,
// which read as zeros) the offset of the next data, the file's size when only a hole follows, and
// offset itself where the file system cannot tell.
std::uint64_t NextData(int fd, std::uint64_t offset);
// Reads up to count bytes from a file offset without moving the file position (threads may read at
// once); fewer only at the end or on an error.
std::size_t ReadSomeAt(int fd, void* buffer, std::size_t count, std::uint64_t offset);
// One read: what is there now (at least one byte), 0 at the end, -1 on an error or a signal
// (errno says which).
long ReadOnce(int fd, void* buffer, std::size_t count);
// Writes all bytes unless an error stops it (a signal does not); the count written.
std::size_t WriteAll(int fd, const void* bytes, std::size_t count);
// The parts one after the other, as one write where the host takes them so (its file offset moves
// once, by their sum); the count written.
std::size_t WriteAllGathered(int fd, std::span<const std::string_view> parts);
// The same at a file offset, leaving the file position alone (several threads may write at once).
std::size_t WriteAllAt(int fd, const void* bytes, std::size_t count, std::uint64_t offset);
// An append leaves off a Ctrl-Z that ends the text in the file's last 128 bytes, so that what
// is appended is not hidden behind it.
void CutTrailingCtrlZ(int fd);

// The size of an open regular file, or -1 for anything else (a device, a pipe).
std::int64_t RegularFileSize(int fd);
// A read-only view of `length` bytes of an open file from `offset` (a multiple of the page size),
// meant to be read front to back once; null when the file cannot be mapped. `populate` sets up
// the whole view at once instead of faulting it in as it is read.
const char* MapForReading(int fd, std::uint64_t offset, std::size_t length, bool populate);
void Unmap(const char* view, std::size_t length);
// Gives up the memory behind a part of a view that is done with (it is read again from the file
// if it is touched again).
void ReleaseView(const char* part, std::size_t length);
// Whether the path names the open file (also through another link to it).
bool IsOpenFile(int fd, const std::string& path);
// Whether an open file's read position is past its start (never for a pipe or a device).
bool PastStart(int fd);
// Has the file system allocate room for bytes still to be written to a regular file, past its end
// without moving the end; false where it cannot (not a regular file, no room, not supported) and
// on a file system in memory, where room taken is memory cleared that the writes fill anyway.
bool ReserveRoom(int fd, std::uint64_t offset, std::uint64_t length);
// Gives back room reserved past the end of a regular file.
void GiveBackRoomPastEnd(int fd);
// Moves the read position of an open file; false when it cannot.
bool SeekTo(int fd, std::uint64_t offset);

}  // namespace pc::hostfile

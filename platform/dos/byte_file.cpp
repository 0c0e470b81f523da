/*
 * Keeps one host descriptor in fd_ and passes byte transfers on to hostfile, which makes the
 * system calls. Opening, creating and adopting close the file held before. Transfers test fd_
 * first, so on a closed file they report 0, or -1 from ReadAvailable, without reaching the host.
 */
#include "platform/dos/byte_file.h"

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"

namespace pc {

ByteFile::~ByteFile() { Close(); }

bool ByteFile::OpenRead(std::string_view name) {
  Close();
  // A failed open returns a negative value, which is also the closed state, so the object then
  // holds neither the new file nor the earlier one.
  fd_ = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  return fd_ >= 0;
}

bool ByteFile::OpenStandardInput() {
  Close();
  fd_ = hostfile::DuplicateStandardInput();
  return fd_ >= 0;
}

bool ByteFile::Create(std::string_view name) {
  Close();
  fd_ = hostfile::Open(ResolveName(name), hostfile::Mode::Create);
  return fd_ >= 0;
}

std::size_t ByteFile::Read(void* buffer, std::size_t count) {
  return fd_ >= 0 && buffer ? hostfile::ReadSome(fd_, buffer, count) : 0;
}

long ByteFile::ReadAvailable(void* buffer, std::size_t count) {
  return fd_ >= 0 && buffer ? hostfile::ReadOnce(fd_, buffer, count) : -1;
}

std::size_t ByteFile::Write(const void* bytes, std::size_t count) {
  return fd_ >= 0 && bytes ? hostfile::WriteAll(fd_, bytes, count) : 0;
}

std::size_t ByteFile::WriteGathered(std::span<const std::string_view> parts) {
  return fd_ >= 0 ? hostfile::WriteAllGathered(fd_, parts) : 0;
}

bool ByteFile::ReserveRoom(std::uint64_t offset, std::uint64_t length) {
  return fd_ >= 0 && hostfile::ReserveRoom(fd_, offset, length);
}

void ByteFile::GiveBackRoom() {
  if (fd_ >= 0) hostfile::GiveBackRoomPastEnd(fd_);
}

std::size_t ByteFile::WriteAt(const void* bytes, std::size_t count, std::uint64_t offset) {
  return fd_ >= 0 && bytes ? hostfile::WriteAllAt(fd_, bytes, count, offset) : 0;
}

void ByteFile::Adopt(int fd) {
  // The descriptor passed in must not be the one already held, because this would close it first.
  Close();
  fd_ = fd;
}

void ByteFile::Close() {
  hostfile::CloseFd(fd_);
  fd_ = -1;
}

}  // namespace pc

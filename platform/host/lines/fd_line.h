#pragma once
// What the descriptor-based host lines share: a descriptor that closes itself, non-blocking reads
// that turn a hang-up into a closed line (after which Fd() is -1, so nobody polls a dead
// descriptor), and writes that wait while the far end is slow but give up on one that is stuck.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/devices/host_line.h"
#include "platform/machine/clock.h"

namespace pc::host {

class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.Release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) Reset(o.Release());
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

private:
  int fd_ = -1;
};

bool SetNonBlocking(int fd);
// A short German reason for a failed open, for the messages on standard error.
std::string GermanReason(int err);

class FdLine : public HostLine {
public:
  // How the descriptor reports the end: sockets read 0 at the end; terminals read 0 when nothing
  // is waiting and report a hang-up as an error.
  enum class Kind { kSocket, kTerminal };

  // A write that makes no progress this long (a wait of the program's clock) ends in dropping the
  // bytes; later writes are then dropped at once until the descriptor takes bytes again.
  static constexpr Ms kWriteStallMs = 2000;

  // Bytes still on their way may take this long to leave when the line closes; a far end that
  // takes nothing holds the program up no longer.
  static constexpr int kFinishMs = 2000;

  FdLine(UniqueFd fd, Kind kind, Clock& clock) : fd_(std::move(fd)), kind_(kind), clock_(clock) {}
  ~FdLine() override { FinishSending(); }

  int Fd() const override { return fd_.get(); }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  bool Closed() const override { return !fd_; }

protected:
  // Called once when the line has found its far end gone, before the descriptor is closed.
  virtual void OnHangUp() {}
  void HangUp();
  // The descriptor reports the far end gone.
  bool HungUp() const;
  void ReplaceFd(UniqueFd fd) { fd_ = std::move(fd); stalled_ = false; }
  // Lets what was sent leave before the line closes, for at most kFinishMs: a socket shuts its
  // sending side down (the far end sees the end of its input after the last byte) and waits
  // until the far end has taken every byte, taking in and dropping what still arrives so that
  // the close does not reset the connection; a terminal waits until its output queue is empty
  // and then drops what could not leave, so that closing it does not wait for the device.
  void FinishSending();
  // Raw access for lines that filter the byte stream (telnet).
  std::size_t ReadRaw(std::uint8_t* buffer, std::size_t n);
  void WriteRaw(const std::uint8_t* bytes, std::size_t n);

private:
  UniqueFd fd_;
  Kind kind_;
  Clock& clock_;
  bool stalled_ = false;
};

}  // namespace pc::host

#pragma once
// What the descriptor-based host lines share: a descriptor that closes itself, non-blocking reads
// that turn a hang-up into a closed line (after which Fd() is -1, so nobody polls a dead
// descriptor), and a send queue of the line's own: written bytes are kept and handed to the
// descriptor in pieces (a Write hands over what has come since the last millisecond's hand-over,
// or a whole piece; Pump at poll points the rest), so a slow far end gets every byte as it reads. Past its bound (kMinQueueBytes, or what the line's speed sends in
// kQueueSeconds when that is more) the line reports itself backlogged and the UART holds its
// transmitter busy; bytes written anyway are still kept. Bytes are dropped only when the far end
// is gone or the drain at close runs out, and counted for the message at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

  // A Write hands the queue over once it holds this much, within one millisecond too.
  static constexpr std::size_t kPieceBytes = 4096;
  static constexpr std::size_t kMinQueueBytes = std::size_t{1} << 20;
  static constexpr int kQueueSeconds = 60;
  // How long the program's end lets the queue drain (on the program's clock), before kFinishMs.
  static constexpr Ms kDrainMs = 10000;

  // Bytes still on their way may take this long to leave when the line closes; a far end that
  // takes nothing holds the program up no longer.
  static constexpr int kFinishMs = 2000;

  FdLine(UniqueFd fd, Kind kind, Clock& clock) : fd_(std::move(fd)), kind_(kind), clock_(clock) {}
  ~FdLine() override { FinishSending(); }

  int Fd() const override { return fd_.get(); }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  void Configure(const LineSettings& settings) override { baud_ = settings.baud; }
  bool Closed() const override { return !fd_; }
  std::size_t Queued() const override { return queue_.size() - queueStart_; }
  bool Backlogged() const override { return Queued() >= QueueBound(); }
  void Pump() override;
  std::uint64_t DrainAtClose(Ms until) override;
  // The bound of the send queue at the line's speed.
  std::size_t QueueBound() const;

protected:
  // Called once when the line has found its far end gone, before the descriptor is closed.
  virtual void OnHangUp() {}
  void HangUp();
  // The descriptor reports the far end gone.
  bool HungUp() const;
  // Bytes handed to the descriptor that the far end has not read yet (as far as the host knows).
  virtual std::size_t Unread() const;
  void ReplaceFd(UniqueFd fd) { fd_ = std::move(fd); }
  // Lets what was sent leave before the line closes, for at most kFinishMs (the queue first, as
  // far as the far end takes it in that time; what is left of it is dropped): a socket shuts its
  // sending side down (the far end sees the end of its input after the last byte) and waits
  // until the far end has taken every byte, taking in and dropping what still arrives so that
  // the close does not reset the connection; a terminal waits until its output queue is empty
  // and then drops what could not leave, so that closing it does not wait for the device.
  void FinishSending();
  // Raw access for lines that filter the byte stream (telnet).
  std::size_t ReadRaw(std::uint8_t* buffer, std::size_t n);
  void WriteRaw(const std::uint8_t* bytes, std::size_t n);
  // What the queue could not deliver: dropped and counted.
  void DropQueue();

private:
  UniqueFd fd_;
  Kind kind_;
  Clock& clock_;
  int baud_ = LineSettings{}.baud;
  std::vector<std::uint8_t> queue_;
  std::size_t queueStart_ = 0;  // bytes at the front already handed over
  std::uint64_t lost_ = 0;
  std::uint64_t handedOver_ = 0;  // to the descriptor, since the line opened
  Ms lastHandOverMs_ = -1;  // when a Write last handed the queue over
};

}  // namespace pc::host

/*
 * Turns received bytes into echo, modem answers and host replies, each queued in out_ with the
 * time it is due. No timer runs: a pause ends when a later call passes a time at or beyond
 * modeEnds_, and Take hands out only what is due. Callers must therefore pass times that do not go
 * backwards.
 */
#include "platform/host/demo_modem.h"

#include <algorithm>

#include "platform/types/ascii_case.h"

namespace pc {

namespace {
constexpr std::size_t kMaxLine = 255;
constexpr std::string_view kNoCarrier = "\r\nNO CARRIER\r\n";
}  // namespace

// Works out the mode without storing it, so the const Carrier is right even before another call
// has advanced mode_.
DemoModem::Mode DemoModem::ModeAt(Ms now) const {
  if (mode_ == Mode::kDialing && now >= modeEnds_) return Mode::kOnLine;
  if (mode_ == Mode::kHangingUp && now >= modeEnds_) return Mode::kCommand;
  return mode_;
}

void DemoModem::Advance(Ms now) { mode_ = ModeAt(now); }

void DemoModem::Send(Ms at, std::string_view bytes) {
  if (bytes.empty()) return;
  if (!out_.empty() && out_.back().at == at) {
    out_.back().bytes.append(bytes);
    return;
  }
  out_.push_back({at, std::string(bytes)});
}

void DemoModem::Receive(std::uint8_t byte, Ms now) {
  Advance(now);
  char c = static_cast<char>(byte);
  switch (mode_) {
    case Mode::kCommand:
      // The echo is queued before the line is handled, so a CR comes back ahead of its answer.
      Send(now, std::string_view(&c, 1));
      break;
    case Mode::kOnLine:
      break;
    case Mode::kDialing:
    case Mode::kHangingUp:
      return;
  }
  if (c == '\n') return;
  if (c != '\r') {
    if (line_.size() < kMaxLine) line_.push_back(c);
    return;
  }
  if (mode_ == Mode::kCommand) CommandLine(now);
  else HostLine(now);
  line_.clear();
}

void DemoModem::CommandLine(Ms now) {
  if (line_.empty()) return;
  if (line_.size() < 2 || UpCaseAscii(line_[0]) != 'A' || UpCaseAscii(line_[1]) != 'T') {
    Send(now, "\r\nERROR\r\n");
    return;
  }
  if (line_.size() >= 3 && UpCaseAscii(line_[2]) == 'D') {
    mode_ = Mode::kDialing;
    modeEnds_ = now + kDialMs;
    // A dial at 100 queues both texts for 2100; they share one chunk because their times are
    // equal.
    Send(modeEnds_, "\r\nCONNECT 9600\r\n");
    Send(modeEnds_, host_.Connect());
    return;
  }
  Send(now, "\r\nOK\r\n");
}

void DemoModem::HostLine(Ms now) {
  DemoMailHost::Reply reply = host_.TakeLine(line_);
  Send(now, reply.text);
  if (!reply.hangUp) return;
  mode_ = Mode::kHangingUp;
  modeEnds_ = now + kHangUpMs;
  Send(modeEnds_, kNoCarrier);
}

void DemoModem::SetDtr(bool dtr, Ms now) {
  Advance(now);
  bool dropped = dtr_ && !dtr;
  dtr_ = dtr;
  // While hanging up, a drop changes nothing, so the NO CARRIER already queued is sent once.
  if (!dropped || (mode_ != Mode::kDialing && mode_ != Mode::kOnLine)) return;
  // What has not gone out yet is lost with the carrier.
  while (!out_.empty() && out_.back().at > now) out_.pop_back();
  mode_ = Mode::kCommand;
  line_.clear();
  Send(now, kNoCarrier);
}

std::size_t DemoModem::Take(std::uint8_t* buffer, std::size_t n, Ms now) {
  Advance(now);
  std::size_t got = 0;
  // Looking at the front is enough because chunks stand in order of time: bytes received during a
  // pause are dropped, and SetDtr removes later chunks before adding its own.
  while (got < n && !out_.empty() && out_.front().at <= now) {
    Chunk& c = out_.front();
    std::size_t k = std::min(n - got, c.bytes.size() - c.taken);
    std::copy_n(c.bytes.data() + c.taken, k, buffer + got);
    got += k;
    c.taken += k;
    if (c.taken == c.bytes.size()) out_.pop_front();
  }
  return got;
}

std::optional<Ms> DemoModem::NextDue() const {
  if (out_.empty()) return std::nullopt;
  return out_.front().at;
}

bool DemoModem::Carrier(Ms now) const {
  Mode mode = ModeAt(now);
  return mode == Mode::kOnLine || mode == Mode::kHangingUp;
}

}  // namespace pc

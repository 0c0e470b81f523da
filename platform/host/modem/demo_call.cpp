/*
 * Plays the demo mail host as a call that moves on only with the times its caller passes in. Poll
 * greets once the dial time is over and later reports the end; Read polls first, then drains the
 * text that Write's finished lines have queued.
 */
#include "platform/host/modem/demo_call.h"

#include <algorithm>

namespace pc::host {

namespace {
constexpr std::size_t kMaxLine = 255;
}

ModemCall::State DemoCall::Poll(Ms now) {
  if (now < connectAt_) return State::kDialling;
  if (!greeted_) {
    greeted_ = true;
    out_ = host_.Connect();
    outSince_ = connectAt_;
  }
  // Waits for the reader to take all text, so the goodbye is not cut off.
  if (endAt_ && now >= *endAt_ && outTaken_ == out_.size()) return State::kEnded;
  return State::kConnected;
}

std::size_t DemoCall::Read(std::uint8_t* buffer, std::size_t n, Ms now) {
  Poll(now);
  std::size_t k = std::min(n, out_.size() - outTaken_);
  std::copy_n(out_.data() + outTaken_, k, buffer);
  outTaken_ += k;
  if (outTaken_ == out_.size()) {
    out_.clear();
    outTaken_ = 0;
  }
  return k;
}

void DemoCall::Write(const std::uint8_t* bytes, std::size_t n, Ms now) {
  if (endAt_) return;
  for (std::size_t i = 0; i < n; ++i) {
    char c = static_cast<char>(bytes[i]);
    if (c == '\n') continue;
    if (c != '\r') {
      if (line_.size() < kMaxLine) line_.push_back(c);
      continue;
    }
    DemoMailHost::Reply reply = host_.TakeLine(line_);
    line_.clear();
    if (out_.empty()) outSince_ = now;
    out_ += reply.text;
    if (reply.hangUp) {
      endAt_ = now + kHangUpMs;
      return;
    }
  }
}

std::optional<Ms> DemoCall::NextDue() const {
  if (!greeted_) return connectAt_;
  if (held_) return std::nullopt;
  // Unread text is due since it was queued, ahead of the hang-up time, which has to wait for it.
  if (outTaken_ < out_.size()) return outSince_;
  return endAt_;
}

std::unique_ptr<ModemCall> DemoExchange::Dial(const DialTarget& target, Ms now) {
  if (!IsDemoHost(target.host)) return std::make_unique<UnreachableCall>();
  return std::make_unique<DemoCall>(now);
}

}  // namespace pc::host

/*
 * Separates telnet protocol from data with a byte-driven state machine and gathers what has to go
 * back to the host. Receive keeps its state, the pending verb and a partial subnegotiation in
 * members, so a sequence can resume in the next read. It passes finished negotiations to Command
 * and finished subnegotiations to SubnegotiationEnd. Their answers and the data encoded by Send
 * are appended to one string, so they leave in the order they arose.
 */
#include "platform/host/lines/telnet_session.h"

#include <algorithm>
#include <cstring>

namespace pc::host {

namespace {

enum : std::uint8_t {
  kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kIac = 255,
};
enum : std::uint8_t { kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31 };
enum : std::uint8_t { kIs = 0, kSendRequest = 1 };

constexpr std::size_t kKeptSubnegotiation = 64;

// What we do ourselves when asked, and what we let the host do.
bool WeWill(std::uint8_t option) {
  return option == kBinary || option == kSga || option == kTtype || option == kNaws;
}
bool HostMay(std::uint8_t option) { return option == kBinary || option == kSga || option == kEcho; }

}  // namespace

void TelnetSession::Reply(std::uint8_t verb, std::uint8_t option) {
  outgoing_.push_back(static_cast<char>(kIac));
  outgoing_.push_back(static_cast<char>(verb));
  outgoing_.push_back(static_cast<char>(option));
}

void TelnetSession::Start() {
  // Noted as asked before the answer can come, so Command takes the host's DO as the reply to this
  // WILL and sends no second one.
  options_[kBinary].askedUs = true;
  Reply(kWill, kBinary);
  options_[kBinary].askedHim = true;
  Reply(kDo, kBinary);
  options_[kSga].askedHim = true;
  Reply(kDo, kSga);
}

// Our side of an option was just switched on.
void TelnetSession::Enabled(std::uint8_t option) {
  if (option != kNaws) return;
  // Width and height take two bytes each, high byte first: 0, 80 and 0, 25. None of them is 255,
  // so nothing needs doubling.
  static constexpr char kWindow[] = {'\xff', '\xfa', kNaws, 0, 80, 0, 25, '\xff', '\xf0'};
  outgoing_.append(kWindow, sizeof kWindow);
}

void TelnetSession::Command(std::uint8_t verb, std::uint8_t option) {
  Option& o = options_[option];
  switch (verb) {
    case kWill:
      if (o.him) break;
      if (HostMay(option)) {
        o.him = true;
        if (!o.askedHim) Reply(kDo, option);
      } else if (!o.askedHim) {
        Reply(kDont, option);
      }
      o.askedHim = false;
      break;
    case kWont:
      if (o.him) Reply(kDont, option);
      o.him = o.askedHim = false;
      break;
    case kDo:
      if (o.us) break;
      if (WeWill(option)) {
        o.us = true;
        if (!o.askedUs) Reply(kWill, option);
        // Comes after the WILL, so the host sees the option agreed before the window size arrives.
        Enabled(option);
      } else if (!o.askedUs) {
        Reply(kWont, option);
      }
      o.askedUs = false;
      break;
    case kDont:
      if (o.us) Reply(kWont, option);
      o.us = o.askedUs = false;
      break;
    default:
      break;
  }
}

void TelnetSession::SubnegotiationEnd() {
  // The size check comes first because a subnegotiation may be empty or hold one byte.
  if (sub_.size() >= 2 && static_cast<std::uint8_t>(sub_[0]) == kTtype &&
      static_cast<std::uint8_t>(sub_[1]) == kSendRequest && options_[kTtype].us) {
    static constexpr char kAnsi[] = {'\xff', '\xfa', kTtype, kIs, 'A', 'N', 'S', 'I', '\xff', '\xf0'};
    outgoing_.append(kAnsi, sizeof kAnsi);
  }
  sub_.clear();
}

std::size_t TelnetSession::Receive(const std::uint8_t* raw, std::size_t n, std::uint8_t* out) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = raw[i];
    switch (state_) {
      case State::kData:
        if (b == kIac) {
          state_ = State::kIac;
          break;
        }
        // CR, 0, 'y' gives CR, 'y'. The flag outlives the call, so the NUL is also dropped when it
        // opens the next read.
        if (b == 0 && afterCr_ && !options_[kBinary].him) {
          afterCr_ = false;
          break;
        }
        afterCr_ = b == '\r';
        out[length++] = b;
        break;
      case State::kIac:
        state_ = State::kData;
        if (b == kIac) {
          afterCr_ = false;
          out[length++] = b;
        } else if (b == kSb) {
          state_ = State::kSub;
        } else if (b >= kWill && b <= kDont) {
          verb_ = b;
          state_ = State::kOption;
        }
        break;  // other commands (NOP, GA, ...) carry nothing for the line
      case State::kOption:
        Command(verb_, b);
        state_ = State::kData;
        break;
      case State::kSub: {
        // Up to the next IAC in one step: past its kept bytes a subnegotiation is only skipped.
        const auto* iac = static_cast<const std::uint8_t*>(std::memchr(raw + i, kIac, n - i));
        const std::size_t end = iac ? static_cast<std::size_t>(iac - raw) : n;
        // With 60 bytes kept and 10 more before the IAC, keep is min(10, 64 - 60) = 4; once 64 are
        // kept it is 0.
        const std::size_t keep = std::min(end - i, kKeptSubnegotiation - std::min(sub_.size(), kKeptSubnegotiation));
        sub_.append(reinterpret_cast<const char*>(raw + i), keep);
        // Leaves i on the IAC, which the loop's own step then passes; without one, i = n ends the
        // loop and the state stays kSub for the next read.
        i = end;
        if (iac) state_ = State::kSubIac;
        break;
      }
      case State::kSubIac:
        if (b == kIac) {
          if (sub_.size() < kKeptSubnegotiation) sub_.push_back(static_cast<char>(b));
          state_ = State::kSub;
        } else {
          // SE ends it; any other command ends it too and is taken as that command.
          SubnegotiationEnd();
          state_ = State::kData;
          if (b != kSe) {
            state_ = State::kIac;
            // Reads the byte again as the one after an IAC. At i = 0 the unsigned index wraps, and
            // the loop's ++i brings it back to 0.
            --i;
          }
        }
        break;
    }
  }
  return length;
}

void TelnetSession::Send(const std::uint8_t* data, std::size_t n) {
  // Looks at our side only: the two directions are agreed separately, so the host may already send
  // binary while our CR still needs its NUL.
  bool binary = options_[kBinary].us;
  for (std::size_t i = 0; i < n; ++i) {
    outgoing_.push_back(static_cast<char>(data[i]));
    if (data[i] == kIac) outgoing_.push_back(static_cast<char>(kIac));
    else if (data[i] == '\r' && !binary) outgoing_.push_back('\0');
  }
}

}  // namespace pc::host

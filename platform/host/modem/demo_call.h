#pragma once
// The demo mail host as a call of the modem: it answers 2000 ms after the dial, takes the PC's
// bytes as lines (CR ends one, LF is ignored, 255 characters kept), and hangs up 500 ms after it
// said goodbye. Its pauses are on the platform clock, so instant under the tests' virtual clock.
// The demo exchange knows no other host, so nothing leaves the machine.
#include <string>

#include "platform/host/modem/demo_mail_host.h"
#include "platform/host/modem/modem_call.h"

namespace pc::host {

class DemoCall final : public ModemCall {
public:
  static constexpr Ms kDialMs = 2000;
  static constexpr Ms kHangUpMs = 500;

  explicit DemoCall(Ms now) : connectAt_(now + kDialMs) {}

  State Poll(Ms now) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t n, Ms now) override;
  void Write(const std::uint8_t* bytes, std::size_t n, Ms now) override;
  void Hold(bool held) override { held_ = held; }
  std::optional<Ms> NextDue() const override;

private:
  DemoMailHost host_;
  Ms connectAt_;
  bool greeted_ = false, held_ = false;
  std::optional<Ms> endAt_;
  std::string line_, out_;
  std::size_t outTaken_ = 0;
  Ms outSince_ = 0;
};

// The exchange of the demo line: the demo host is the only one it reaches.
class DemoExchange final : public ModemExchange {
public:
  std::unique_ptr<ModemCall> Dial(const DialTarget& target, Ms now) override;
};

// A call that never connects because its host does not exist.
class UnreachableCall final : public ModemCall {
public:
  State Poll(Ms) override { return State::kUnreachable; }
  std::size_t Read(std::uint8_t*, std::size_t, Ms) override { return 0; }
  void Write(const std::uint8_t*, std::size_t, Ms) override {}
};

}  // namespace pc::host

#pragma once
// A call to a host on the network: the name is looked up, the addresses are tried in turn, and
// the connected socket becomes a raw TCP line or a telnet line. Refused by every address: BUSY;
// no address, or none reachable: NO CARRIER (the modem's S7 gives NO ANSWER). Also an accepted
// caller (raw), which stays held (only its hanging up is watched) until the modem answers.
#include <memory>
#include <vector>

#include "platform/host/lines/fd_line.h"
#include "platform/host/modem/modem_call.h"
#include "platform/host/modem/net_dialer.h"
#include "platform/host/lines/wait_set.h"

namespace pc::host {

class NetworkCall final : public ModemCall {
public:
  NetworkCall(Clock& clock, WaitSet& waits, Resolver& resolver, Connector& connector, const DialTarget& target);
  NetworkCall(Clock& clock, WaitSet& waits, UniqueFd caller);
  ~NetworkCall() override;

  State Poll(Ms now) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t n, Ms now) override;
  void Write(const std::uint8_t* bytes, std::size_t n, Ms now) override;
  void Hold(bool held) override;

private:
  void Progress();
  void NextAddress();
  int CurrentFd() const;
  void Rewatch();
  void Unwatch();

  Clock& clock_;
  WaitSet& waits_;
  Connector* connector_ = nullptr;
  bool telnet_ = false;
  std::unique_ptr<NameLookup> lookup_;
  std::vector<NetAddress> addresses_;
  std::size_t nextAddress_ = 0;
  bool refused_ = false;
  std::unique_ptr<ConnectAttempt> attempt_;
  std::unique_ptr<FdLine> line_;
  State state_ = State::kDialling;
  bool held_ = false;
  int watched_ = -1;
};

}  // namespace pc::host

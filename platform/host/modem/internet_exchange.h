#pragma once
// The exchange of the modem setting: hosts on the network through a resolver and a connector
// (the system's, or the tests' own), the demo host by its name, and with a listening address the
// callers that come in (one socket, accepted as they come; the modem turns away those it cannot
// take). Everything it waits for is in one wait set, the line's descriptor.
#include <memory>
#include <string>

#include "platform/host/modem/modem_call.h"
#include "platform/host/modem/net_dialer.h"
#include "platform/host/lines/wait_set.h"

namespace pc::host {

class InternetExchange final : public ModemExchange {
public:
  InternetExchange(Clock& clock, std::unique_ptr<Resolver> resolver, std::unique_ptr<Connector> connector)
      : clock_(clock), resolver_(std::move(resolver)), connector_(std::move(connector)) {}

  // Listens on "PORT" (on the loopback address) or "HOST:PORT"; false with error set.
  bool Listen(const std::string& where, std::string& error);
  // The port listened on (0 for none), for a listening address with port 0.
  int ListeningPort() const;

  std::unique_ptr<ModemCall> Dial(const DialTarget& target, Ms now) override;
  std::unique_ptr<ModemCall> TakeCaller(Ms now) override;
  int Fd() const override { return waits_.Fd(); }

private:
  Clock& clock_;  // the lines of the calls wait on it when the far end stalls
  WaitSet waits_;  // first: the calls and the listener leave it before it closes
  std::unique_ptr<Resolver> resolver_;
  std::unique_ptr<Connector> connector_;
  UniqueFd listener_;
};

}  // namespace pc::host

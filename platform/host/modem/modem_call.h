#pragma once
// A call of the modem and the exchange that makes calls: the seam between the modem's logic and
// what stands behind it (hosts on the network, the demo mail host, the test doubles). Nothing
// here blocks: a call is polled for its progress, and the modem waits on the exchange's
// descriptor or until NextDue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/host/modem/phone_book.h"
#include "platform/types/units.h"

namespace pc::host {

class ModemCall {
public:
  enum class State {
    kDialling,     // looking the name up, connecting
    kConnected,
    kRefused,      // the host refused the connection: BUSY
    kUnreachable,  // the name does not resolve, no route: NO CARRIER
    kEnded,        // the far end hung up
  };
  virtual ~ModemCall() = default;
  virtual State Poll(Ms now) = 0;
  // What the far end sent (on a connected call); 0 when nothing is waiting.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t n, Ms now) = 0;
  virtual void Write(const std::uint8_t* bytes, std::size_t n, Ms now) = 0;
  // While held (the modem in command mode) the far end's bytes wait where they are; only its
  // hanging up is noticed.
  virtual void Hold(bool held) { (void)held; }
  // When the call next does something by itself (the demo host's pauses).
  virtual std::optional<Ms> NextDue() const { return std::nullopt; }
};

class ModemExchange {
public:
  virtual ~ModemExchange() = default;
  virtual std::unique_ptr<ModemCall> Dial(const DialTarget& target, Ms now) = 0;
  // A caller that came in since the last look (answering side), already connected; null if none.
  virtual std::unique_ptr<ModemCall> TakeCaller(Ms now) { (void)now; return nullptr; }
  // Readable when a call has progressed or a caller came in; -1 when there is nothing to wait on.
  virtual int Fd() const { return -1; }
};

}  // namespace pc::host

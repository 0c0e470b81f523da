#pragma once
// The folder modem/ holds the modem behind a COM port: its logic on the program's clock
// (hayes_modem), the parser of an AT line (modem_commands), the S registers (modem_registers), the
// phone book and what a dial string names (phone_book), the seam to what it calls (modem_call),
// this line with its setting (modem_line, modem_setup), the exchange of the setting
// (internet_exchange) with the dialler and the network call (net_dialer, network_call), and the
// demo: the call, the mail host behind it and the demo line (demo_call, demo_mail_host, demo_line).
// The logic, the parser, the registers, the book and the mail host do no I/O: they are tested on the
// virtual clock, behind test doubles of the exchange.
//
// The modem as the host line behind a UART: "modem[:BOOK[,listen=PORT]]" (hosts on the network)
// and "demo" (every number reaches the built-in mail host). The modem's logic runs on the
// machine's clock at every look the UART takes; the line waits on the exchange's descriptor and
// the modem's own next moment. DCD shows the carrier, RI the ringing; DTR hangs up.
#include <memory>

#include "platform/host/modem/hayes_modem.h"
#include "platform/devices/host_line.h"
#include "platform/machine/clock.h"

namespace pc::host {

class ModemLine : public HostLine {
public:
  ModemLine(Clock& clock, std::unique_ptr<ModemExchange> exchange, PhoneBook book)
      : clock_(clock), exchange_(std::move(exchange)), modem_(*exchange_, std::move(book)) {}

  int Fd() const override { return exchange_->Fd(); }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  void Configure(const LineSettings& settings) override { modem_.SetBaud(settings.baud); }
  void SetModemLines(bool dtr, bool rts) override;
  ModemStatus Status() const override;
  std::optional<Ms> NextDue(Ms now) const override { return modem_.NextDue(now); }
  bool Closed() const override { return false; }

  const HayesModem& modem() const { return modem_; }

private:
  Clock& clock_;
  std::unique_ptr<ModemExchange> exchange_;
  HayesModem modem_;  // after the exchange: its calls go first
};

}  // namespace pc::host

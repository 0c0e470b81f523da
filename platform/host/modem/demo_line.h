#pragma once
// The built-in demo line (PC_COMn=demo): the modem with a phone book in which every number
// reaches the demo mail host, and an exchange that knows no other host. Its pauses are waits of
// the program's clock (instant under the virtual clock of the tests); what it sends reaches the
// UART at the baud rate like any line. DCD shows the modem's carrier.
#include "platform/host/modem/modem_line.h"

namespace pc::host {

class DemoLine final : public ModemLine {
public:
  explicit DemoLine(Clock& clock);
};

}  // namespace pc::host

#pragma once
// The modem setting of PC_COMn: "modem", "modem:BOOK" or "modem:BOOK,listen=PORT" (BOOK a phone
// book file, may be empty; listen=PORT or listen=ADDRESS:PORT also takes calls). A book that
// cannot be read, or a port that cannot be listened on, fails the opening; broken lines of the
// book are told to the user and skipped.
#include <memory>
#include <string>

#include "platform/devices/host_line.h"
#include "platform/host/lines/host_line_factory.h"
#include "platform/machine/clock.h"

namespace pc::host {

struct ModemSetting {
  std::string book;
  std::string listen;  // empty: no answering
};

// What follows "modem:" into its parts.
ModemSetting ParseModemSetting(const std::string& rest);

// portName ("COM1") starts what the line tells the user through notice.
std::unique_ptr<HostLine> OpenModemLine(const std::string& rest, Clock& clock, std::string& error,
                                        std::string_view portName, const LineNotice& notice);

}  // namespace pc::host

#pragma once
// The modem setting of PC_COMn: "modem", "modem:BOOK" or "modem:BOOK,listen=PORT" (BOOK a phone
// book file, may be empty; listen=PORT or listen=ADDRESS:PORT also takes calls). A book that is
// no readable regular file or is larger than kMaxPhoneBookBytes, a port outside 1..65535 or an
// address that does not parse is a fault of the setting; a port that cannot be listened on fails
// the opening too; broken lines of the book are told to the user and skipped.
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

inline constexpr std::size_t kMaxPhoneBookBytes = std::size_t{1} << 20;

// "PORT" or "ADDRESS:PORT" of listen=: false with the message in error.
bool CheckListenSetting(const std::string& where, std::string& error);
// The text of a book file, read without waiting on a FIFO and never more than the limit; false
// with the message in error.
bool ReadPhoneBookFile(const std::string& path, std::string& text, std::string& error);

// portName ("COM1") starts what the line tells the user through notice. A fault of the setting
// itself also sets *settingFault.
std::unique_ptr<HostLine> OpenModemLine(const std::string& rest, Clock& clock, std::string& error,
                                        std::string_view portName, const LineNotice& notice,
                                        bool* settingFault = nullptr);

}  // namespace pc::host

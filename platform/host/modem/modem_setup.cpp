#include "platform/host/modem/modem_setup.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/host/modem/internet_exchange.h"
#include "platform/host/modem/modem_line.h"

namespace pc::host {

ModemSetting ParseModemSetting(const std::string& rest) {
  static constexpr std::string_view kListen = ",listen=";
  ModemSetting setting;
  std::size_t at = rest.rfind(kListen);
  if (at == std::string::npos) {
    setting.book = rest;
    return setting;
  }
  setting.book = rest.substr(0, at);
  setting.listen = rest.substr(at + kListen.size());
  return setting;
}

std::unique_ptr<HostLine> OpenModemLine(const std::string& rest, Clock& clock, std::string& error,
                                        std::string_view portName, const LineNotice& notice) {
  ModemSetting setting = ParseModemSetting(rest);
  PhoneBook book;
  if (!setting.book.empty()) {
    std::ifstream file(setting.book, std::ios::binary);
    if (!file) {
      error = "Telefonbuch " + setting.book + " nicht zu lesen";
      return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> faults;
    book = PhoneBook::Parse(text.str(), faults);
    for (const std::string& fault : faults) {
      std::string message = std::string(portName) + ": Telefonbuch " + setting.book + ", " + fault + " (uebergangen)";
      if (notice) notice(message);
      else std::fprintf(stderr, "%s\n", message.c_str());
    }
  }
  auto exchange = std::make_unique<host::InternetExchange>(clock, host::MakeSystemResolver(), host::MakeSystemConnector());
  if (!setting.listen.empty() && !exchange->Listen(setting.listen, error)) return nullptr;
  return std::make_unique<ModemLine>(clock, std::move(exchange), std::move(book));
}

}  // namespace pc::host

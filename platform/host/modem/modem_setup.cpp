/*
 * Turns the text of a modem setting into a ready modem line. OpenModemLine splits it into a book
 * path and a listen part, checks the listen part, reads and parses the book, and only then builds
 * the exchange and starts listening. A failure in the checks or in reading the book goes through
 * one lambda that also marks the setting as at fault, while a failed Listen leaves that mark
 * alone.
 */
#include "platform/host/modem/modem_setup.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/host/lines/fd_line.h"
#include "platform/host/modem/internet_exchange.h"
#include "platform/host/modem/modem_line.h"

namespace pc::host {

ModemSetting ParseModemSetting(const std::string& rest) {
  static constexpr std::string_view kListen = ",listen=";
  ModemSetting setting;
  // The last ",listen=" counts, so a path may hold that text itself: "a,listen=b,listen=23" gives
  // the book "a,listen=b" and the listen part "23".
  std::size_t at = rest.rfind(kListen);
  if (at == std::string::npos) {
    setting.book = rest;
    return setting;
  }
  setting.book = rest.substr(0, at);
  setting.listen = rest.substr(at + kListen.size());
  return setting;
}

namespace {

// A port number of 1 to 65535, digits only.
bool PortInRange(std::string_view port) {
  // The length test comes before stoi, so the conversion gets 99999 at most and cannot throw for a
  // number too large.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const int value = std::stoi(std::string(port));
  return value >= 1 && value <= 65535;
}

}  // namespace

bool CheckListenSetting(const std::string& where, std::string& error) {
  std::string host = "127.0.0.1", port = where;
  // The last colon parts host from port, so "::1:80" gives "::1" and "80". Brackets are taken off
  // because inet_pton does not accept them.
  if (std::size_t colon = where.rfind(':'); colon != std::string::npos) {
    host = where.substr(0, colon);
    port = where.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  }
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) {
    error = "listen=PORT oder listen=ADRESSE:PORT erwartet";
    return false;
  }
  if (!PortInRange(port)) {
    error = "listen=" + where + ": Port 1 bis 65535 erwartet";
    return false;
  }
  // An in6_addr is large enough for either family, so both parses can write to it; only their
  // return values matter.
  in6_addr scratch{};
  if (inet_pton(AF_INET, host.c_str(), &scratch) != 1 && inet_pton(AF_INET6, host.c_str(), &scratch) != 1) {
    error = "listen=" + where + ": keine Adresse (" + host + ")";
    return false;
  }
  return true;
}

bool ReadPhoneBookFile(const std::string& path, std::string& text, std::string& error) {
  // Set up front so that a failed open, a file of the wrong kind and a read error all report it;
  // success clears it.
  error = "Telefonbuch " + path + " nicht zu lesen";
  // Non-blocking, so a FIFO does not wait for a writer; only a regular file is a book.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  text.clear();
  char piece[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    text.append(piece, static_cast<std::size_t>(n));
    // Tested after each piece, so the text grows past the limit by less than one piece before it
    // is dropped, even if the file grows while it is read.
    if (text.size() > kMaxPhoneBookBytes) {
      error = "Telefonbuch " + path + " ist groesser als 1 MiB";
      text.clear();
      return false;
    }
  }
  error.clear();
  return true;
}

std::unique_ptr<HostLine> OpenModemLine(const std::string& rest, Clock& clock, std::string& error,
                                        std::string_view portName, const LineNotice& notice,
                                        bool* settingFault) {
  ModemSetting setting = ParseModemSetting(rest);
  auto fault = [&] {
    if (settingFault) *settingFault = true;
    return nullptr;
  };
  if (!setting.listen.empty() && !CheckListenSetting(setting.listen, error)) return fault();
  PhoneBook book;
  if (!setting.book.empty()) {
    std::string text;
    if (!ReadPhoneBookFile(setting.book, text, error)) return fault();
    std::vector<std::string> faults;
    book = PhoneBook::Parse(text, faults);
    for (const std::string& f : faults) {
      std::string message = std::string(portName) + ": Telefonbuch " + setting.book + ", " + f + " (uebergangen)";
      if (notice) notice(message);
      else std::fprintf(stderr, "%s\n", message.c_str());
    }
  }
  auto exchange = std::make_unique<host::InternetExchange>(clock, host::MakeSystemResolver(), host::MakeSystemConnector());
  if (!setting.listen.empty() && !exchange->Listen(setting.listen, error)) return nullptr;
  return std::make_unique<ModemLine>(clock, std::move(exchange), std::move(book));
}

}  // namespace pc::host

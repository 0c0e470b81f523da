// What reaches the modem from outside besides the PC's bytes (those the demo target covers): a
// phone book file, dial strings, and a telnet host's bytes cut into reads at arbitrary places.
// Nothing may crash, and no subnegotiation may reach the data.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/modem/phone_book.h"
#include "platform/host/lines/telnet_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> faults;
  pc::host::PhoneBook book = pc::host::PhoneBook::Parse(text, faults);
  pc::host::DialRequest request = pc::host::ParseDialString(text.substr(0, 300));
  (void)book.Find(request.digits);

  pc::host::TelnetSession telnet;
  telnet.Start();
  std::vector<std::uint8_t> out(size);
  std::size_t at = 0, step = size > 0 ? data[0] % 7 + 1 : 1;
  while (at < size) {
    std::size_t n = std::min(step, size - at);
    std::size_t got = telnet.Receive(data + at, n, out.data());
    if (got > n) __builtin_trap();
    at += n;
    step = step % 7 + 1;
  }
  telnet.Send(data, size);
  return 0;
}

/*
 * Joins a modem line to the demo exchange and a catch-all phone book.
 */
#include "platform/host/modem/demo_line.h"

#include "platform/host/modem/demo_call.h"

namespace pc::host {

DemoLine::DemoLine(Clock& clock)
    : ModemLine(clock, std::make_unique<DemoExchange>(), PhoneBook::EveryNumber(DialTarget{"demo", 23, false})) {}

}  // namespace pc::host

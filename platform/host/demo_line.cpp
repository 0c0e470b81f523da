/*
 * Joins the general modem line to the demo exchange and a one-target phone book.
 */
#include "platform/host/demo_line.h"

#include "platform/host/demo_call.h"

namespace pc {

DemoLine::DemoLine(Clock& clock)
    : ModemLine(clock, std::make_unique<DemoExchange>(), PhoneBook::EveryNumber(DialTarget{"demo", 23, false})) {}

}  // namespace pc

#pragma once
// The connection journal's parts apart from its files (connection_records.h): the calendar day
// difference, the initials taken from the command line, and one "CONNECTS.DAT" line.
#include <string>

#include "platform/dos/program_args.h"
#include "platform/machine/clock.h"

namespace velmora {

// Days from the start date to the end date by the calendar (leap years by the Gregorian rule);
// negative when the end lies before the start.
int DayDiff(int y1, int m1, int d1, int y2, int m2, int d2);

// The first character, upper-cased, of every parameter from the second on; "?" with fewer than two.
std::string ConnectionInitials(const pc::ProgramArgs& args);

// A date and time that DOS could have handed out (a packed value read back may hold any bits).
bool IsValidDateTime(const pc::DateTime& t);

// One journal line without its line end: initials, start date, days, start and end time and the
// duration. An end before the start (the clock was set back) counts as a connection of no length.
std::string FormatConnectionLine(std::string_view initials, const pc::DateTime& start,
                                 const pc::DateTime& end);

}  // namespace velmora

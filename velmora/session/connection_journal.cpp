/*
 * Turns a start and an end into one journal line. Dates become serial day numbers, so a difference
 * across months and leap years is one subtraction; the formatter adds the times of day to it and
 * cuts a negative total to zero.
 */
#include "velmora/session/connection_journal.h"

#include <array>

#include "platform/types/ascii_case.h"

namespace velmora {

namespace {

// Days since 1 March of year 0 (proleptic Gregorian), so that the leap day ends its year.
long DaySerial(int y, int m, int d) {
  // January and February belong to the year that began the March before.
  if (m <= 2) --y;
  // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives era
  // -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  // March counts as month 0. For 1 April this is (153 * 1 + 2) / 5 + 1 - 1 = 31, the days of
  // March.
  const long dayOfYear = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

// Right-aligned in two characters, wider when the number needs it.
void AppendWidth2(std::string& out, int n) {
  out += ' ';
  if (n >= 0 && n < 10) out += ' ';
  out += std::to_string(n);
}

}  // namespace

int DayDiff(int y1, int m1, int d1, int y2, int m2, int d2) {
  return static_cast<int>(DaySerial(y2, m2, d2) - DaySerial(y1, m1, d1));
}

std::string ConnectionInitials(const pc::ProgramArgs& args) {
  if (args.Count() < 2) return "?";
  std::string initials;
  for (int n = 2; n <= args.Count(); ++n) {
    const std::string param = args.Param(n);
    if (param.empty()) continue;
    char c = param.front();
    initials += pc::UpCaseAscii(c);
  }
  return initials;
}

bool IsValidDateTime(const pc::DateTime& t) {
  // The month is tested first, so DaysInMonth is asked only about months 1 to 12.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= pc::DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

std::string FormatConnectionLine(std::string_view initials, const pc::DateTime& start,
                                 const pc::DateTime& end) {
  const auto secondOfDay = [](const pc::DateTime& t) {
    return t.hour * 3600L + t.minute * 60L + t.second;
  };
  int days = DayDiff(start.year, start.month, start.day, end.year, end.month, end.day);
  // From 23:59:50 to 00:00:10 the next day: 86400 + 10 - 86390 = 20 seconds, although days is 1.
  long seconds = days * 86400L + secondOfDay(end) - secondOfDay(start);
  if (seconds < 0) {
    days = 0;
    seconds = 0;
  }
  std::string line(initials);
  AppendWidth2(line, start.day);
  AppendWidth2(line, start.month);
  AppendWidth2(line, start.year % 100);
  line += ' ' + std::to_string(days);
  AppendWidth2(line, start.hour);
  AppendWidth2(line, start.minute);
  AppendWidth2(line, end.hour);
  AppendWidth2(line, end.minute);
  // Not padded: 3725 seconds read 1:2:5.
  line += ' ' + std::to_string(seconds / 3600) + ':' + std::to_string(seconds / 60 % 60) + ':' +
          std::to_string(seconds % 60);
  return line;
}

}  // namespace velmora

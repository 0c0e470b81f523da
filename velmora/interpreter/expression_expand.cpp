/*
 * Turns an expression word into text that the parser can read: variable letters and clock words
 * become digits, while function names, PI and RND stay as words. ExpandExpression goes through the
 * word once from left to right and tries the longer meanings before the single letter. The
 * replacement is purely textual, so neighbours join up: with A=1 and B=2, "AB" becomes "12".
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "velmora/interpreter/expression.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

// Function names pass through the expansion when a "(" follows them.
constexpr std::string_view kFunctionNames[] = {"LN",  "EXP",  "SIN",  "COS",   "TAN",   "COT",   "ABS",
                                               "SGN", "SQR",  "SQRT", "FRAC",  "TRUNC", "ROUND", "ARCTAN"};
constexpr std::string_view kConstants[] = {"PI", "RND"};

// The clock words in the order they are tested; DAY gives the year and YEAR the day.
struct ClockWord {
  std::string_view word;
  int pc::DateTime::*field;
};
constexpr ClockWord kClockWords[] = {
    {"DAY", &pc::DateTime::year},     {"MONTH", &pc::DateTime::month},
    {"YEAR", &pc::DateTime::day},     {"HOUR", &pc::DateTime::hour},
    {"MINUTE", &pc::DateTime::minute}, {"SECOND", &pc::DateTime::second},
};

bool StartsWithIgnoringCase(std::string_view text, std::string_view upperWord) {
  return text.size() >= upperWord.size() && pc::EqualIgnoringCase(text.substr(0, upperWord.size()), upperWord);
}

bool IsFunctionName(std::string_view name) {
  for (std::string_view f : kFunctionNames)
    if (pc::EqualIgnoringCase(name, f)) return true;
  return false;
}

}  // namespace

pc::Str255 ScientificForm(std::int16_t value) {
  // Widened first, because the magnitude of -32768 does not fit in 16 bits.
  long magnitude = std::labs(static_cast<long>(value));
  int exponent = 0;
  for (long m = magnitude; m >= 10; m /= 10) ++exponent;
  long scale = 1;
  for (int e = exponent; e > 3; --e) scale *= 10;
  long mantissa = (magnitude + scale / 2) / scale;  // four digits, the dropped ones rounded half up
  if (mantissa >= 10000) {
    mantissa /= 10;
    ++exponent;
  }
  // Short values are filled up to four digits: 5 becomes 5000 and prints as 5.000E+00.
  for (int e = exponent; e < 3 && magnitude != 0; ++e) mantissa *= 10;
  char text[48];
  std::snprintf(text, sizeof text, "%s%ld.%03ldE+%02d", value < 0 ? "-" : "", mantissa / 1000,
                mantissa % 1000, exponent);
  return text;
}

pc::Str255 ExpandExpression(std::string_view word, const IntVariables& intVars,
                            const std::function<pc::DateTime()>& now) {
  pc::Str255 out;
  bool poundMark = false;
  std::size_t i = 0;
  while (i < word.size()) {
    char c = word[i];
    if (c == kPoundSign) {
      // The mark waits for the next letter, which is then taken as a variable even where a
      // function name or clock word begins.
      poundMark = true;
      ++i;
      continue;
    }
    if (!pc::IsAsciiLetter(c)) {
      out.Append(c);
      ++i;
      continue;
    }
    std::int16_t variable = intVars[static_cast<std::size_t>(LetterIndex(c))];
    if (poundMark) {
      poundMark = false;
      out.Append(ScientificForm(variable).view());
      ++i;
      continue;
    }
    std::string_view rest = word.substr(i);
    std::size_t bracket = rest.find('(');
    // While a "(" still follows anywhere in the word, constants and clock words are not tried. So
    // "PI*(2)" with P=3 and I=1 becomes "31*(2)".
    if (bracket != std::string_view::npos) {
      if (IsFunctionName(rest.substr(0, bracket))) {
        out.Append(rest.substr(0, bracket));
        i += bracket;
        continue;
      }
    } else {
      bool matched = false;
      for (std::string_view constant : kConstants) {
        // A prefix is enough: the letters after it are expanded on their own in the next rounds.
        if (StartsWithIgnoringCase(rest, constant)) {
          out.Append(rest.substr(0, constant.size()));
          i += constant.size();
          matched = true;
          break;
        }
      }
      if (!matched) {
        for (const ClockWord& clock : kClockWords) {
          if (StartsWithIgnoringCase(rest, clock.word)) {
            out.Append(std::to_string(now().*clock.field));
            i += clock.word.size();
            matched = true;
            break;
          }
        }
      }
      if (matched) continue;
    }
    char digits[8];
    // Eight characters hold the longest value, "-32768". A negative value brings its sign along,
    // so "2-A" with A=-5 becomes "2--5".
    out.Append(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, variable).ptr - digits));
    ++i;
  }
  return out;
}

}  // namespace velmora

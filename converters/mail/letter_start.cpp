/*
 * Tests one whole line: "From a@x" passes, "From y (From: z)" fails.
 */
#include "converters/mail/letter_start.h"

namespace quernel {

bool IsLetterStart(std::string_view line) {
  return line.starts_with(kLetterWord) && line.find(kHeaderWord) == std::string_view::npos;
}

}  // namespace quernel

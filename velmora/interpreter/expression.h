#pragma once
// The two stages of a numeric expression, free of the run: ExpandExpression rewrites the word as
// text (variables and clock words become digits), ParseExpression reads that text as arithmetic
// with real numbers. The interpreter reports what the parser finds (numeric_commands.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/machine/clock.h"
#include "platform/types/str255.h"

namespace velmora {

// The value of a division by zero and of TAN and COT at their poles; also the largest magnitude
// any value may reach.
inline constexpr double kPoleValue = 1.7E38;
inline constexpr char kPoundSign = static_cast<char>(156);  // code page 437

using IntVariables = std::array<std::int16_t, 26>;

// now is asked only when a clock word occurs.
pc::Str255 ExpandExpression(std::string_view word, const IntVariables& intVars,
                            const std::function<pc::DateTime()>& now);

enum class ExpressionFault {
  None,
  Syntax,  // the parser's own faults, LN and SQRT outside their domain
  Range,   // a value beyond 1.7E38, or TRUNC and ROUND beyond the 32-bit range
};

struct ExpressionResult {
  double value = 0;  // 0 after a fault
  ExpressionFault fault = ExpressionFault::None;
  std::size_t faultPos = 0;  // where "_" goes in the text
};

// text is expanded and upper-cased. random gives 0 <= r < 1, a new value on each call.
ExpressionResult ParseExpression(std::string_view text, const std::function<double()>& random);

// A 16-bit value in the scientific form of the pound notation: 12346 gives 1.235E+04.
pc::Str255 ScientificForm(std::int16_t value);

}  // namespace velmora

#pragma once
// The numeric expressions of a script's tight loops, taken apart once: a single operand, or two
// operands joined by + - * /, each operand a variable letter or up to nine digits ("A", "A+1",
// "1000", "B*C"). Evaluated straight from the variables, such a word gives exactly the value that
// expanding it to text and parsing that text gives (expression.h); every other word, and any word
// whose text expansion could read differently (a sign in front of a variable, a letter next to a
// letter or a digit), is left to the text path.
#include <cstdint>
#include <optional>
#include <string_view>

#include "velmora/interpreter/expression.h"

namespace velmora {

class SimpleExpression {
public:
  // The form of word (the first word of an argument, without blanks), or none.
  static std::optional<SimpleExpression> Of(std::string_view word);

  double Evaluate(const IntVariables& vars) const {
    double left = Value(left_, vars);
    if (op_ == 0) return left;
    double right = Value(right_, vars);
    switch (op_) {
      case '+': return left + right;
      case '-': return left - right;
      case '*': return left * right;
      default: return right == 0 ? kPoleValue : left / right;
    }
  }

private:
  struct Operand {
    std::int32_t number = 0;
    std::int8_t variable = -1;  // 0..25, or -1 for the number
  };
  static bool ReadOperand(std::string_view text, Operand& operand);
  static double Value(const Operand& o, const IntVariables& vars) {
    return o.variable < 0 ? o.number : vars[static_cast<std::size_t>(o.variable)];
  }

  Operand left_;
  Operand right_;
  char op_ = 0;  // 0 for a single operand
};

}  // namespace velmora

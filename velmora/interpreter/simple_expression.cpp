#include "velmora/interpreter/simple_expression.h"

#include "platform/types/ascii_case.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {
constexpr std::size_t kMaxDigits = 9;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// One letter, or digits only. A letter stands alone, so it can be no function, constant or clock
// word, and its digits (a sign in front when negative) are read back as one number.
bool SimpleExpression::ReadOperand(std::string_view text, Operand& operand) {
  if (text.size() == 1 && pc::IsAsciiLetter(text[0])) {
    operand.variable = static_cast<std::int8_t>(LetterIndex(text[0]));
    return true;
  }
  if (text.empty() || text.size() > kMaxDigits) return false;
  std::int32_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  operand.number = value;
  return true;
}

std::optional<SimpleExpression> SimpleExpression::Of(std::string_view word) {
  SimpleExpression e;
  // The operator is the first one after the first character: a leading sign makes no simple form.
  std::size_t at = word.size() > 1 ? word.find_first_of("+-*/", 1) : std::string_view::npos;
  if (at == std::string_view::npos) {
    if (!ReadOperand(word, e.left_)) return std::nullopt;
    return e;
  }
  if (!ReadOperand(word.substr(0, at), e.left_) || !ReadOperand(word.substr(at + 1), e.right_))
    return std::nullopt;
  e.op_ = word[at];
  return e;
}

}  // namespace velmora

/*
 * Evaluates the expanded text as real arithmetic by recursive descent. Bracketed calls Sum, Sum
 * calls Product and Product calls Operand, which leads back to Bracketed for a bracket or a
 * function argument; this nesting gives "*" and "/" their precedence. All levels share one
 * position and one fault record, and each returns early once a fault is set. Run then hands out
 * either the value or the fault with its place in the text.
 */
#include <charconv>
#include <cmath>
#include <cstdint>

#include "velmora/interpreter/expression.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kLongMin = -2147483648.0, kLongMax = 2147483647.0;

enum class Function { Ln, Exp, Sin, Cos, Tan, Cot, Abs, Sgn, Sqr, Sqrt, Frac, Trunc, Round, Arctan };

constexpr struct {
  std::string_view name;
  Function function;
} kFunctions[] = {
    {"LN", Function::Ln},       {"EXP", Function::Exp},     {"SIN", Function::Sin},
    {"COS", Function::Cos},     {"TAN", Function::Tan},     {"COT", Function::Cot},
    {"ABS", Function::Abs},     {"SGN", Function::Sgn},     {"SQR", Function::Sqr},
    {"SQRT", Function::Sqrt},   {"FRAC", Function::Frac},   {"TRUNC", Function::Trunc},
    {"ROUND", Function::Round}, {"ARCTAN", Function::Arctan},
};

bool IsOpening(char c) { return c == '(' || c == '[' || c == '{'; }
bool IsClosing(char c) { return c == ')' || c == ']' || c == '}'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Up to 15 digits and nothing else, the common case of a script's numbers: summed digit by
// digit, which is exact in a double and so the value the general conversion gives.
bool PlainWhole(std::string_view digits, double& value) {
  // Fifteen digits stay below 2^53, up to which a double holds each whole number exactly. A point
  // or an exponent also ends up in the general conversion.
  if (digits.size() > 15) return false;
  std::int64_t whole = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    whole = whole * 10 + (c - '0');
  }
  value = static_cast<double>(whole);
  return true;
}
// The limit itself is allowed, so the pole value passes as a result, but doubling it does not.
bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= kPoleValue; }

// Recursive descent over the expanded text. The first fault ends the evaluation: every level
// returns at once and the result is 0.
class Parser {
public:
  Parser(std::string_view text, const std::function<double()>& random) : text_(text), random_(random) {}

  ExpressionResult Run() {
    // The whole text is read as if an outer bracket were open. A closing bracket without a partner
    // therefore ends the evaluation: "1+2)*100" gives 3.
    double value = Bracketed();
    ExpressionResult result;
    if (fault_ == ExpressionFault::None) {
      result.value = value;
    } else {
      result.fault = fault_;
      result.faultPos = faultPos_;
    }
    return result;
  }

private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Failed() const { return fault_ != ExpressionFault::None; }
  std::size_t After(std::size_t index) const { return index + 1 < text_.size() ? index + 1 : text_.size(); }

  double Fail(ExpressionFault fault, std::size_t at) {
    // The first fault wins; later calls on the way out leave it alone. Returning 0 lets a caller
    // pass the result straight on.
    if (!Failed()) {
      fault_ = fault;
      faultPos_ = at < text_.size() ? at : text_.size();
    }
    return 0;
  }
  double Checked(double v) { return InRange(v) ? v : Fail(ExpressionFault::Range, pos_); }

  // An expression up to a closing bracket (consumed) or the end of the text; anything else
  // where an operator must stand is a fault.
  double Bracketed() {
    double value = Sum();
    if (Failed() || AtEnd()) return value;
    if (IsClosing(text_[pos_])) {
      ++pos_;
      return value;
    }
    // The reported place lies past the character after the stop, and one further if that is an
    // opening bracket. For "5(3)" the stop is at index 1 and "_" goes to index 3: "5(3_)".
    std::size_t following = pos_ + 1;
    if (following < text_.size() && IsOpening(text_[following])) ++following;
    return Fail(ExpressionFault::Syntax, following + 1);
  }

  double Sum() {
    double value = Product();
    while (!Failed() && !AtEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      char op = text_[pos_++];
      if (AtEnd()) break;  // an operator at the very end is ignored
      double right = Product();
      if (Failed()) return 0;
      // Folding into the left value makes equal operators group from the left: 1-2-3 is (1-2)-3 =
      // -4.
      value = Checked(op == '+' ? value + right : value - right);
    }
    return value;
  }

  double Product() {
    double value = Operand();
    while (!Failed() && !AtEnd() && (text_[pos_] == '*' || text_[pos_] == '/')) {
      char op = text_[pos_++];
      if (AtEnd()) break;
      double right = Operand();
      if (Failed()) return 0;
      // Division by zero gives the positive pole value whatever the sign of the left side, so
      // "-1/0" is 1.7E38 as well. "1/0*2" then leaves the range and is a fault.
      value = Checked(op == '*' ? value * right : (right == 0 ? kPoleValue : value / right));
    }
    return value;
  }

  double Operand() {
    if (AtEnd()) return Fail(ExpressionFault::Syntax, text_.size());
    char c = text_[pos_];
    if (IsOpening(c)) {
      ++pos_;
      // The kind of bracket is not compared, so "[1+2}*3" gives 9, and the end of the text closes
      // whatever is still open.
      return Bracketed();
    }
    if (pc::IsAsciiLetter(c)) return Name();
    if (IsDigit(c) || c == '.' || c == '+' || c == '-') return Number();
    return Fail(ExpressionFault::Syntax, pos_ + 1);
  }

  double Name() {
    std::size_t start = pos_;
    while (!AtEnd() && pc::IsAsciiLetter(text_[pos_])) ++pos_;
    // All adjoining letters are consumed but only six count, the length of the longest name,
    // ARCTAN. The comparison is exact, so the text must be in upper case.
    std::string_view key = text_.substr(start, pos_ - start).substr(0, 6);
    if (key == "PI") return kPi;
    if (key == "RND") return random_();
    for (const auto& f : kFunctions) {
      if (key != f.name) continue;
      if (!AtEnd()) ++pos_;  // the "(" the expansion guarantees
      double argument = Bracketed();
      if (Failed()) return 0;
      return Apply(f.function, argument);
    }
    return Fail(ExpressionFault::Syntax, After(pos_));
  }

  double Apply(Function function, double x) {
    switch (function) {
      case Function::Ln:
        // Bracketed has already consumed the argument's closing bracket, so the place lies one
        // character beyond it: "LN(0)+1" is marked as "LN(0)+_1".
        return x <= 0 ? Fail(ExpressionFault::Syntax, After(pos_)) : std::log(x);
      case Function::Sqrt:
        return x < 0 ? Fail(ExpressionFault::Syntax, After(pos_)) : std::sqrt(x);
      case Function::Exp: return Checked(std::exp(x));
      case Function::Sin: return std::sin(x);
      case Function::Cos: return std::cos(x);
      case Function::Tan: return std::cos(x) == 0 ? kPoleValue : Checked(std::sin(x) / std::cos(x));
      case Function::Cot: return std::sin(x) == 0 ? kPoleValue : Checked(std::cos(x) / std::sin(x));
      case Function::Abs: return std::fabs(x);
      case Function::Sgn: return x < 0 ? -1 : (x > 0 ? 1 : 0);
      case Function::Sqr: return Checked(x * x);
      case Function::Frac: return x - std::trunc(x);
      case Function::Trunc: return Whole(std::trunc(x));
      case Function::Round: return Whole(std::round(x));
      case Function::Arctan: return std::atan(x);
    }
    return 0;
  }

  // TRUNC and ROUND keep a real result but must fit 32 bits, so TRUNC(3000000000) is a fault.
  double Whole(double v) { return v < kLongMin || v > kLongMax ? Fail(ExpressionFault::Range, pos_) : v; }

  // The longest decimal number at the position: sign, digits, point, digits, and an exponent as
  // the pound notation writes it. A part with no digit (a lone "-") is 0.
  double Number() {
    bool negative = false;
    if (text_[pos_] == '+' || text_[pos_] == '-') negative = text_[pos_++] == '-';
    std::size_t digitsStart = pos_;
    bool anyDigit = false;
    while (!AtEnd() && IsDigit(text_[pos_])) ++pos_, anyDigit = true;
    if (!AtEnd() && text_[pos_] == '.') {
      ++pos_;
      while (!AtEnd() && IsDigit(text_[pos_])) ++pos_, anyDigit = true;
    }
    // This is what makes "--5" work: the first "-" counts as 0, Sum takes the second as the
    // operator, and 0-5 gives -5.
    if (!anyDigit) return 0;
    if (!AtEnd() && text_[pos_] == 'E') {
      // The exponent is looked at ahead with e, and pos_ moves only once a digit is found.
      // Otherwise the "E" stays unread.
      std::size_t e = pos_ + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && IsDigit(text_[e])) {
        while (e < text_.size() && IsDigit(text_[e])) ++e;
        pos_ = e;
      }
    }
    double value = 0;
    if (!PlainWhole(text_.substr(digitsStart, pos_ - digitsStart), value)) {
      // The sign is left out of the converted part and applied at the end, since from_chars does
      // not accept a leading "+".
      auto [end, ec] = std::from_chars(text_.data() + digitsStart, text_.data() + pos_, value);
      (void)end;
      if (ec != std::errc()) return Fail(ExpressionFault::Range, pos_);
    }
    return Checked(negative ? -value : value);
  }

  std::string_view text_;
  // A reference, so the caller's function must outlive the parser; ParseExpression uses the parser
  // up within one statement.
  const std::function<double()>& random_;
  std::size_t pos_ = 0;
  ExpressionFault fault_ = ExpressionFault::None;
  std::size_t faultPos_ = 0;
};

}  // namespace

ExpressionResult ParseExpression(std::string_view text, const std::function<double()>& random) {
  return Parser(text, random).Run();
}

}  // namespace velmora

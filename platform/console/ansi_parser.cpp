/*
 * Splits a byte stream into characters, controls and sequences with a state machine and reports
 * them to an AnsiActions. Write hands runs of plain characters over in one call and passes other
 * bytes to Put, which picks the handler for the current state; the handler consumes the byte, may
 * change the state and calls the action. State, parameters and a begun UTF-8 character live in the
 * object, so input may be cut at any byte. Handlers return to ground before they report a finished
 * sequence.
 */
#include "platform/console/ansi_parser.h"

#include <algorithm>

namespace pc {

namespace {
constexpr std::uint8_t kBel = 7, kBs = 8, kHt = 9, kLf = 10, kCr = 13, kSo = 14, kSi = 15;
constexpr std::uint8_t kCan = 24, kSub = 26, kEsc = 27, kDel = 127;

bool IsPrefix(std::uint8_t b) { return b >= '<' && b <= '?'; }
bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool IsEscapeFinal(std::uint8_t b) { return b >= 0x30 && b <= 0x7E; }
bool OpensControlString(std::uint8_t b) { return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_'; }
}  // namespace

// Each pass takes at least one byte, so the loop ends. For ab followed by ESC [ m, one PrintRun
// gets ab and three calls of Put take the rest.
void AnsiParser::Write(std::string_view bytes, AnsiActions& actions) {
  while (!bytes.empty()) {
    // Received text often comes one byte to a write: a lone byte takes the way of Put.
    std::size_t n = bytes.size() > 1 ? PlainRun(bytes) : 0;
    if (n > 0) {
      actions.PrintRun(bytes.substr(0, n));
    } else {
      Put(static_cast<std::uint8_t>(bytes.front()), actions);
      n = 1;
    }
    bytes.remove_prefix(n);
  }
}

// Printable bytes in ground, while no UTF-8 character is pending, each of which Put would hand on
// as Print: one action for the run (replays run at speed).
std::size_t AnsiParser::PlainRun(std::string_view bytes) const {
  // Inside a sequence the same bytes are parameters or finals, and after a begun UTF-8 character
  // they must first flush its bytes, so neither may be taken as a run.
  if (state_ != State::Ground || utf8Length_ > 0) return 0;
  const std::uint8_t highest = utf8_ ? 0x7E : 0xFF;  // UTF-8 leaves only ASCII plain
  std::size_t n = 0;
  while (n < bytes.size()) {
    auto b = static_cast<std::uint8_t>(bytes[n]);
    if (b < 0x20 || b == kDel || b > highest) break;
    ++n;
  }
  return n;
}

void AnsiParser::Put(std::uint8_t byte, AnsiActions& actions) {
  switch (state_) {
    case State::Ground: Ground(byte, actions); break;
    case State::Escape: EscapeByte(byte, actions); break;
    case State::EscapeIntermediate: EscapeIntermediate(byte, actions); break;
    case State::Csi: CsiByte(byte, actions); break;
    case State::CsiQuoted: QuotedByte(byte); break;
    case State::ControlString: ControlStringByte(byte, actions); break;
  }
}

// The sequence fields can stay as they are, since ESC [ clears them when the next sequence opens.
// A begun UTF-8 character is dropped, not shown.
void AnsiParser::Reset() {
  state_ = State::Ground;
  utf8Length_ = 0;
}

void AnsiParser::Ground(std::uint8_t b, AnsiActions& actions) {
  // While a character is pending, ASCII bytes go this way too, so the broken character's bytes
  // come out before the ASCII byte acts.
  if (utf8_ && (b >= 0x80 || utf8Length_ > 0)) {
    Utf8Byte(b, actions);
    return;
  }
  switch (b) {
    case 0: case kDel: break;  // padding of Unix hosts
    case kSo: actions.InvokeCharset(1); break;
    case kSi: actions.InvokeCharset(0); break;
    case kEsc: state_ = State::Escape; break;
    case kBel: case kBs: case kHt: case kLf: case kCr: actions.Control(b); break;
    default: actions.Print(b); break;
  }
}

// A plain control leaves the state alone, so the sequence goes on after it: in ESC [ CR 1 C the
// return acts first, then the cursor moves right by one. False means the byte is the caller's to
// interpret.
bool AnsiParser::SequenceControl(std::uint8_t b, AnsiActions& actions) {
  switch (b) {
    case kBel: case kBs: case kHt: case kLf: case kCr: actions.Control(b); return true;
    case kEsc: state_ = State::Escape; return true;
    case kCan: case kSub: state_ = State::Ground; return true;
    default: return b < 0x20;
  }
}

void AnsiParser::EscapeByte(std::uint8_t b, AnsiActions& actions) {
  if (SequenceControl(b, actions)) return;
  // Ground is the default for a byte that continues nothing; the branches below override it. The
  // string openers are tested before the finals because they lie in the same range.
  state_ = State::Ground;
  if (b == '[') {
    csi_ = CsiSequence{};
    paramIndex_ = 0;
    atParamStart_ = true;
    quotedLength_ = 0;
    state_ = State::Csi;
  } else if (OpensControlString(b)) {
    stringEscape_ = false;
    state_ = State::ControlString;
  } else if (IsIntermediate(b)) {
    escIntermediate_ = b;
    state_ = State::EscapeIntermediate;
  } else if (IsEscapeFinal(b)) {
    actions.Escape(0, b);
  }
}

void AnsiParser::EscapeIntermediate(std::uint8_t b, AnsiActions& actions) {
  if (SequenceControl(b, actions)) return;
  // Other bytes are skipped without leaving this state, so further intermediates are lost and the
  // first one still decides the action.
  if (!IsEscapeFinal(b)) return;
  state_ = State::Ground;
  if (escIntermediate_ == '(' || escIntermediate_ == ')') {
    actions.DesignateCharset(escIntermediate_ == ')' ? 1 : 0, b);
  } else {
    actions.Escape(escIntermediate_, b);
  }
}

void AnsiParser::CsiByte(std::uint8_t b, AnsiActions& actions) {
  CsiSequence& s = csi_;
  // Counts the current parameter even if it is empty: after 5; the count is 2 and the second value
  // is 0.
  auto noteParam = [&] { s.paramCount = std::min(paramIndex_ + 1, CsiSequence::kMaxParams); };
  if (b >= '0' && b <= '9') {
    noteParam();
    atParamStart_ = false;
    // The index stops at kMaxParams, one past the array. Digits of surplus parameters arrive with
    // that index and are ignored here.
    if (paramIndex_ < CsiSequence::kMaxParams) {
      int& p = s.params[static_cast<std::size_t>(paramIndex_)];
      // Clamping after each digit keeps the product small: at most 9999 * 10 + 9, which cannot
      // overflow an int.
      p = std::min(p * 10 + (b - '0'), CsiSequence::kMaxParamValue);
    }
  } else if (b == ';' || b == ':') {
    atParamStart_ = true;
    if (paramIndex_ < CsiSequence::kMaxParams) ++paramIndex_;
    noteParam();
  } else if (b == '"' && atParamStart_) {
    noteParam();
    state_ = State::CsiQuoted;
  } else if (IsPrefix(b)) {
    // Taken before the prefix is stored, as the last test below still needs to know whether this
    // byte came first.
    bool atStart = s.paramCount == 0 && s.prefix == 0 && s.intermediateCount == 0 && !s.malformed;
    if (atStart) {
      s.prefix = b;
    } else {
      s.malformed = true;
    }
    if (b != '?' || !atStart) atParamStart_ = false;  // after ESC [ ? a parameter still starts
  } else if (IsIntermediate(b)) {
    if (s.intermediateCount < CsiSequence::kMaxIntermediates)
      s.intermediates[static_cast<std::size_t>(s.intermediateCount)] = b;
    ++s.intermediateCount;
    atParamStart_ = false;
  } else if (IsFinal(b)) {
    state_ = State::Ground;
    s.final = b;
    actions.ControlSequence(s);
  } else {
    // The result is not needed: C0 codes have been dealt with, and bytes of 0x7F and above change
    // nothing.
    SequenceControl(b, actions);
  }
}

void AnsiParser::QuotedByte(std::uint8_t b) {
  // The length runs on over all strings of one sequence and includes closing quotes. The byte that
  // exceeds the limit is swallowed with the sequence.
  if (b == kCan || b == kSub || ++quotedLength_ > kMaxQuoted) {
    state_ = State::Ground;
  } else if (b == '"') {
    state_ = State::Csi;
  }
}

void AnsiParser::ControlStringByte(std::uint8_t b, AnsiActions& actions) {
  if (stringEscape_) {
    stringEscape_ = false;
    state_ = State::Ground;
    if (b == '\\') return;  // ESC \ ends the string
    state_ = State::Escape;
    EscapeByte(b, actions);  // anything else after ESC starts a new sequence
  } else if (b == kEsc) {
    stringEscape_ = true;
  } else if (b == kBel || b == kCan || b == kSub) {
    state_ = State::Ground;
  }
}

// Lengths by lead byte: C2-DF two, E0-EF three, F0-F4 four; anything else is no lead.
void AnsiParser::Utf8Byte(std::uint8_t b, AnsiActions& actions) {
  bool continuation = b >= 0x80 && b <= 0xBF;
  if (utf8Length_ > 0 && !continuation) {
    // The flush empties the buffer first, so Ground reads b afresh; a new lead byte simply starts
    // the next character.
    FlushUtf8Bytes(actions);  // a sequence broken off: its bytes as they are
    Ground(b, actions);
    return;
  }
  if (utf8Length_ == 0) {
    // C0 and C1 could only begin overlong forms, and F5 and above would exceed U+10FFFF.
    utf8Needed_ = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (utf8Needed_ == 0) {
      actions.Print(b);
      return;
    }
  }
  utf8Bytes_[static_cast<std::size_t>(utf8Length_++)] = b;
  if (utf8Length_ < utf8Needed_) return;
  // The shift leaves the lead byte's payload: mask 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 BC gives 3, then 3 * 64 + 0x3C = U+00FC.
  char32_t ch = utf8Bytes_[0] & (0x7F >> utf8Needed_);
  for (int i = 1; i < utf8Length_; ++i) ch = (ch << 6) | (utf8Bytes_[static_cast<std::size_t>(i)] & 0x3F);
  bool overlong = (utf8Needed_ == 3 && ch < 0x800) || (utf8Needed_ == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    FlushUtf8Bytes(actions);
    return;
  }
  utf8Length_ = 0;
  actions.PrintUnicode(ch);
}

// The bytes go straight to Print and are not read again, so none of them can start another
// character.
void AnsiParser::FlushUtf8Bytes(AnsiActions& actions) {
  int n = utf8Length_;
  utf8Length_ = 0;
  for (int i = 0; i < n; ++i) actions.Print(utf8Bytes_[static_cast<std::size_t>(i)]);
}

}  // namespace pc

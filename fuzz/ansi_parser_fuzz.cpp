// Bytes from a remote host into the ANSI parser alone: every action it hands on stays within what
// its reading allows, and cutting the stream anywhere changes none of them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/ansi_parser.h"
#include "platform/testing/ansi_action_log.h"

namespace {

// Aborts instead of using assert, so the checks stay in builds with NDEBUG and libFuzzer keeps the
// failing input.
void Check(bool ok) {
  if (!ok) std::abort();
}

// low is 0x30 after ESC but 0x40 in a control sequence, where 0x30 to 0x3F are parameter bytes.
bool IsFinal(std::uint8_t b, std::uint8_t low) { return b >= low && b <= 0x7E; }
bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }

// Checks each action, then writes it into the log.
class CheckedLog final : public pc::AnsiActions {
public:
  explicit CheckedLog(bool utf8) : utf8_(utf8) {}
  pc::testing::AnsiActionLog log;

  void Print(std::uint8_t b) override {
    // Low codes such as 1 to 6, 11 or 28 still pass as printable.
    Check(b != 0 && b != 0x7F && b != 27 && !(b >= 7 && b <= 10) && !(b >= 13 && b <= 15));
    log.Print(b);
  }
  void PrintRun(std::string_view bytes) override {
    Check(!bytes.empty());
    for (char c : bytes) {
      auto b = static_cast<std::uint8_t>(c);
      // In UTF-8 a byte from 0x80 up is only part of a character, so it may not travel in a run.
      Check(b >= 0x20 && b != 0x7F && !(utf8_ && b >= 0x80));
    }
    log.PrintRun(bytes);
  }
  void PrintUnicode(char32_t ch) override {
    Check(utf8_ && ch >= 0x80 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF));
    log.PrintUnicode(ch);
  }
  void Control(std::uint8_t code) override {
    Check(code == 7 || code == 8 || code == 9 || code == 10 || code == 13);
    log.Control(code);
  }
  void Escape(std::uint8_t intermediate, std::uint8_t final) override {
    Check(IsFinal(final, 0x30));
    bool opener = final == '[' || final == ']' || final == 'P' || final == 'X' || final == '^' || final == '_';
    // ESC [ and the string openers must lead into a sequence, not end as a plain escape; ESC ( B
    // belongs to DesignateCharset.
    Check(intermediate == 0 ? !opener : IsIntermediate(intermediate) && intermediate != '(' && intermediate != ')');
    log.Escape(intermediate, final);
  }
  void ControlSequence(const pc::CsiSequence& csi) override {
    Check(IsFinal(csi.final, 0x40));
    Check(csi.paramCount >= 0 && csi.paramCount <= pc::CsiSequence::kMaxParams);
    // Slots past paramCount are checked too, so unused ones must also hold a value in range.
    for (int p : csi.params) Check(p >= 0 && p <= pc::CsiSequence::kMaxParamValue);
    Check(csi.prefix == 0 || (csi.prefix >= '<' && csi.prefix <= '?'));
    // intermediateCount may run past what is stored; the second bound keeps the reads inside the
    // array.
    for (int i = 0; i < csi.intermediateCount && i < pc::CsiSequence::kMaxIntermediates; ++i)
      Check(IsIntermediate(csi.intermediates[static_cast<std::size_t>(i)]));
    log.ControlSequence(csi);
  }
  void DesignateCharset(int set, std::uint8_t final) override {
    Check((set == 0 || set == 1) && IsFinal(final, 0x30));
    log.DesignateCharset(set, final);
  }
  void InvokeCharset(int set) override {
    Check(set == 0 || set == 1);
    log.InvokeCharset(set);
  }

private:
  bool utf8_;
};

}  // namespace

// The first byte chooses UTF-8 (bit 0) and where the stream is cut for the second reading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool utf8 = (data[0] & 1) != 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // A first byte of 0x0B gives UTF-8 and, for 4 bytes, a cut at 5 % 4 = 1; an empty stream would
  // divide by zero.
  std::size_t cut = bytes.empty() ? 0 : (data[0] >> 1) % bytes.size();

  // Each reading needs its own parser, because a sequence left open by one call continues in the
  // next.
  pc::AnsiParser whole, pieces, single;
  CheckedLog wholeLog(utf8), piecesLog(utf8), singleLog(utf8);
  whole.SetUtf8(utf8);
  pieces.SetUtf8(utf8);
  single.SetUtf8(utf8);
  whole.Write(bytes, wholeLog);
  pieces.Write(bytes.substr(0, cut), piecesLog);
  pieces.Write(bytes.substr(cut), piecesLog);
  for (char c : bytes) single.Put(static_cast<std::uint8_t>(c), singleLog);
  Check(wholeLog.log.entries == piecesLog.log.entries);
  Check(wholeLog.log.entries == singleLog.log.entries);
  return 0;
}

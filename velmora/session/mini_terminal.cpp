// The MiniTerminal: the user takes the line over by hand after an error, a key press or TERMINAL.
#include "velmora/session/address_lookup.h"
#include "velmora/session/mini_terminal.h"

#include "platform/console/yes_no.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/name_files.h"
#include "velmora/session/session_state.h"
#include "velmora/session/cursor_keys.h"
#include "velmora/session/text_helpers.h"
#include "velmora/session/zmodem_start.h"
#include "velmora/session/zmodem_transfer.h"

namespace velmora {

namespace {

constexpr int kColorRed = 4;
constexpr int kColorLightGrey = 7;
constexpr std::string_view kHelpLine =
    "F1 Help\xB3" "F2 Clear\xB3" "F3 Flush\xB3" "F4 Name\xB3" "F5 SendFile\xB3" "F6 Echo\xB3"
    "F9 Continue\xB3" "F10 End";

// None keeps RunLoop going; the other two leave it, and only Continue makes MiniTerminal return
// true.
enum class Choice { None, End, Continue };

// While the terminal runs, Ctrl-C and the other control keys are keys for the line, not signals.
class ControlKeysTyped {
public:
  explicit ControlKeysTyped(pc::Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.TypeControlKeys(true); }
  // Switches the mode off and does not restore an earlier setting, so two of these must not be
  // nested.
  ~ControlKeysTyped() { keyboard_.TypeControlKeys(false); }
  ControlKeysTyped(const ControlKeysTyped&) = delete;
  ControlKeysTyped& operator=(const ControlKeysTyped&) = delete;

private:
  pc::Keyboard& keyboard_;
};

void FlushNameFiles(SessionState& s) {
  if (s.nameLog.IsOpen()) s.nameLog.Flush();
  if (s.sentArchive.IsOpen()) s.sentArchive.Flush();
}

// True when no key can come any more: the terminal then ends as if F10 and J were pressed.
bool KeysGone(pc::Machine& m) {
  // An empty keyboard alone is not enough: the machine must also be idle and no received byte may
  // be waiting to be shown.
  return m.keyboard.NoMoreKeys() || (m.keyboard.Empty() && m.Idle() && !DataAvailable());
}

// The address starts out empty, so LookupAddress asks the user for one. The appended ^M goes out
// as a carriage return.
void SendAddress(SessionState& s) {
  pc::Str255 address;
  LookupAddress(s, address);
  address.Append("^M");
  s.SendString(address);
}

pc::Str255 AskFileName(SessionState& s) {
  pc::Console& con = s.machine().console;
  con.SetTextColor(kColorLightGrey);
  con.WriteLine("");
  con.Write("Dateiname: ");
  return con.ReadLine();
}

void AskAndSendFile(SessionState& s) {
  pc::Str255 name = AskFileName(s);
  if (FileExists(name)) SendFile(s, name);
}

void AskAndSendZmodem(SessionState& s) {
  pc::Str255 name = AskFileName(s);
  if (FileExists(name)) RunZmodem(s, ZmodemDirection::kSend, name.view());
}

// In the ANSI mode the cursor and editing keys send their sequences and F7 and F8 move files.
void AnsiKey(SessionState& s, std::uint8_t scanCode) {
  if (scanCode == pc::scan::kF7) return AskAndSendZmodem(s);
  if (scanCode == pc::scan::kF8) return RunZmodem(s, ZmodemDirection::kReceive);
  for (char c : CursorKeySequence(scanCode)) s.SendChar(c);
}

void ToggleEcho(SessionState& s) {
  pc::Console& con = s.machine().console;
  s.localEcho = !s.localEcho;
  con.SetTextColor(kColorLightGrey);
  // The state is shown in the top row, so the cursor position is kept and put back for the text
  // coming from the line.
  int col = con.WhereX();
  int row = con.WhereY();
  con.GotoXY(1, 1);
  con.Write("Lokales Echo: ");
  con.Write(s.localEcho ? "TRUE" : "FALSE");
  // The blank covers the last letter of an earlier "FALSE" when "TRUE" is written over it.
  con.WriteLine(" ");
  con.GotoXY(col, row);
}

Choice ConfirmEnd(SessionState& s) {
  pc::Machine& m = s.machine();
  m.console.SetTextColor(kColorLightGrey);
  m.console.WriteLine("");
  m.console.Write("Wirklich abbrechen? (J/N)");
  // Only 'N' leads back to the terminal; any other result ends it. The callback lets the question
  // notice that no answer can come.
  return pc::ReadYesNo(m.keyboard, [&] { return KeysGone(m); }) == 'N' ? Choice::None : Choice::End;
}

Choice FunctionKey(SessionState& s, std::uint8_t scanCode) {
  switch (scanCode) {
    case pc::scan::kF1: ShowHelpLine(s); break;
    case pc::scan::kF2: s.machine().console.ClrScr(); break;
    case pc::scan::kF3: FlushNameFiles(s); break;
    case pc::scan::kF4: SendAddress(s); break;
    case pc::scan::kF5: AskAndSendFile(s); break;
    case pc::scan::kF6: ToggleEcho(s); break;
    case pc::scan::kF9: return Choice::Continue;
    case pc::scan::kF10: return ConfirmEnd(s);
    default:
      if (s.terminalMode == TerminalMode::kAnsi) AnsiKey(s, scanCode);
      break;
  }
  return Choice::None;
}

Choice TakeKey(SessionState& s) {
  pc::Keyboard& kb = s.machine().keyboard;
  std::uint8_t code = kb.ReadKey();
  // An extended key arrives as 0 followed by its scan code. A 0 with nothing behind it is a
  // character of its own and goes to the line.
  if (code != 0 || !kb.KeyPressed()) {
    s.SendChar(static_cast<char>(code));
    return Choice::None;
  }
  return FunctionKey(s, kb.ReadKey());
}

// A received character in the ANSI mode: a far end's ZMODEM start begins the receiving; what
// turns out not to be one is shown and logged as any received text.
void ReceiveWatching(SessionState& s, ZmodemStartWatch& watch) {
  char c = 0;
  std::uint8_t status = 0;
  s.SerialPort::ReceiveChar(c, status);
  if (status & 0x80) return;
  switch (watch.Take(c)) {
    case ZmodemStartWatch::Step::kHeld: return;
    case ZmodemStartWatch::Step::kShow:
      for (char shown : watch.Shown()) s.ShowReceived(shown);
      return;
    case ZmodemStartWatch::Step::kStart: RunZmodem(s, ZmodemDirection::kReceive, {}, watch.Shown()); return;
  }
}

// One turn of the loop: what arrived, then a key; a sleep until one of them comes.
Choice LoopTurn(SessionState& s, ZmodemStartWatch& watch) {
  pc::Machine& m = s.machine();
  if (!s.buffered || DataAvailable()) {
    if (s.terminalMode == TerminalMode::kAnsi) {
      ReceiveWatching(s, watch);
    } else {
      char c = 0;
      std::uint8_t status = 0;
      s.ReceiveChar(c, status);
    }
  }
  if (m.keyboard.KeyPressed()) return TakeKey(s);
  if (KeysGone(m)) return Choice::End;
  // Buffered: sleep until a byte or a key comes (BIOS mode waits inside the receive).
  if (s.buffered) {
    m.WaitUntil(pc::kForever, [&] { return DataAvailable() || !m.keyboard.Empty() || m.keyboard.NoMoreKeys(); });
  }
  return Choice::None;
}

Choice RunLoop(SessionState& s) {
  ZmodemStartWatch watch;
  Choice choice = Choice::None;
  while ((choice = LoopTurn(s, watch)) == Choice::None) {
  }
  for (char held : watch.TakeHeld()) s.ShowReceived(held);
  return choice;
}

}  // namespace

void ShowHelpLine(SessionState& s) {
  pc::Machine& m = s.machine();
  m.console.SetTextColor(kColorRed);
  NewLineIfNeeded(m);
  m.console.WriteLine(kHelpLine);
}

bool MiniTerminal(SessionState& s) {
  pc::Machine& m = s.machine();
  FlushNameFiles(s);
  if (s.sessionLog.IsOpen()) {
    s.sessionLog.Write("*MiniTermAnfang*");
    s.sessionLog.Flush();  // what came so far is on disk, whatever the user does next
  }
  m.console.SetTextColor(kColorRed);
  NewLineIfNeeded(m);
  bool result = false;
  if (s.portSetUp) {
    m.console.WriteLine("MiniTerminal aktiviert");
    ShowHelpLine(s);
    ControlKeysTyped controlKeys(m.keyboard);
    result = RunLoop(s) == Choice::Continue;
  }
  if (s.sessionLog.IsOpen()) s.sessionLog.Write("-MiniTermEnde-");
  return result;
}

// A file that cannot be opened is passed over without a message.
void SendFile(SessionState& s, std::string_view name) {
  pc::TextFile file;
  if (!file.OpenRead(name)) return;
  while (!file.Eof()) {
    pc::Str255 line = file.ReadLine();
    line.Append("^M");
    s.SendString(line);
    // Takes the reply before the next line goes out, so that in the log each answer follows the
    // line it belongs to.
    s.DrainAfterSend();
  }
}

}  // namespace velmora

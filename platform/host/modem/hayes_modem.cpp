/*
 * Runs the modem as a state machine that moves only when it is called. Receive, Take and SetDtr
 * first run Advance, which applies whatever has fallen due by the given time: call state, escape
 * guard time, rings. Command bytes gather into a line, RunLine parses it as a whole and Execute
 * applies its commands in order. What the modem says itself goes through out_, which Take empties
 * before it reads the far end. Outside kCommand mode call_ must be set, since it is used there
 * without a test.
 */
#include "platform/host/modem/hayes_modem.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/types/ascii_case.h"

namespace pc::host {

namespace {

// What the modem echoes and says is kept within this much while the PC does not read; beyond
// it echo is dropped (results still come).
constexpr std::size_t kMaxPendingEcho = 64 * 1024;

struct ResultText {
  int code;
  const char* text;
};
// Emit indexes this by Result, so the order must be that of the enum. Index and code differ from
// BUSY on: index 5, code 7.
constexpr ResultText kResults[] = {
    {0, "OK"}, {1, "CONNECT"}, {2, "RING"}, {3, "NO CARRIER"}, {4, "ERROR"}, {7, "BUSY"}, {8, "NO ANSWER"},
};

// The digit codes of CONNECT at the speeds that have their own.
int ConnectCode(int baud) {
  switch (baud) {
    case 1200: return 5;
    case 2400: return 10;
    case 9600: return 12;
    default: return 1;
  }
}

// What ATI0 to ATI7 answer besides the settings (4): product code, checksum, ROM test, firmware,
// country code, chip set, built-in options.
constexpr const char* kInfoTexts[] = {
    "9600",
    "107",
    "OK",
    "PC-Modem ueber TCP/IP Version 1.0",
    nullptr,
    "49",
    "Software-Datenpumpe TCP/IP",
    "Telefonbuch\nTelnet\nAnrufannahme (listen=)",
};

// "B0 E1 ..." from the settings' digits, in the order of ModemSettingNames().
std::string SettingsLine(const std::vector<int>& digits) {
  std::string line;
  std::span<const ModemSettingName> names = ModemSettingNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!line.empty()) line += ' ';
    if (names[i].prefix) line += names[i].prefix;
    line += names[i].letter;
    line += std::to_string(digits[i]);
  }
  return line;
}

}  // namespace

// Rebuilds settings_ in the order of ModemSettingNames(), by which it is indexed everywhere. The
// speed, the mode, the call and the last line stay, so "A/" still works after a reset.
void HayesModem::Defaults() {
  registers_.Reset();
  echo_ = verbose_ = true;
  quiet_ = false;
  selectedRegister_ = 0;
  settings_.clear();
  for (const ModemSettingName& name : ModemSettingNames()) settings_.push_back(name.initial);
}


std::string HayesModem::ActiveSettings() const {
  std::vector<int> digits = settings_;
  std::span<const ModemSettingName> names = ModemSettingNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // E, Q and V live in their own flags, so their entries in the copy are filled in here.
    // Prefixed names are skipped first because a letter after a prefix is a different setting.
    if (names[i].prefix) continue;
    if (names[i].letter == 'E') digits[i] = echo_;
    if (names[i].letter == 'Q') digits[i] = quiet_;
    if (names[i].letter == 'V') digits[i] = verbose_;
  }
  return SettingsLine(digits);
}

// "S00:000 S01:000 ..." eight to a line.
std::string HayesModem::RegisterLines() const {
  std::string lines;
  int onLine = 0;
  for (int number : ModemRegisters::Meaningful()) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "S%02d:%03d", number, registers_.Get(number));
    // The break goes in before the ninth cell, not after the eighth, so the text never ends in an
    // empty line.
    if (onLine == 8) {
      lines += '\n';
      onLine = 0;
    }
    if (onLine++ > 0) lines += ' ';
    lines += cell;
  }
  return lines;
}

// Entry 4 of the table is null and must not reach the string conversion. The number is used as an
// index as it is, so it has to lie in 0 to 7.
void HayesModem::ShowInfo(int number) { EmitText(number == 4 ? ActiveSettings() : kInfoTexts[number]); }

void HayesModem::Out(std::string_view bytes) { out_.append(bytes); }

void HayesModem::Emit(Result result) {
  // Quiet drops results alone; echo and the texts of EmitText still go out.
  if (quiet_) return;
  const ResultText& r = kResults[static_cast<int>(result)];
  // Read at the moment of output: a line that changes S3 or S4 gets its own result with the new
  // characters.
  char cr = registers_.Cr(), lf = registers_.Lf();
  int code = r.code;
  std::string text = r.text;
  if (result == Result::kConnect) {
    code = ConnectCode(baud_);
    if (baud_ != 300) text.append(" ").append(std::to_string(baud_));
  }
  if (!verbose_) {
    Out(std::to_string(code) + cr);
    return;
  }
  // The braces make a string of two characters; with parentheses it would be a count and a fill
  // character.
  Out(std::string{cr, lf} + text + std::string{cr, lf});
}

void HayesModem::EmitText(std::string_view text) {
  std::string crlf{registers_.Cr(), registers_.Lf()};
  Out(crlf);
  for (char c : text) {
    if (c == '\n') Out(crlf);
    else Out(std::string_view(&c, 1));
  }
  Out(crlf);
}

void HayesModem::Advance(Ms now) {
  if (mode_ == Mode::kDialling) CheckDial(now);
  // Has to come before the escape check: EndCall clears call_ and leaves kOnLine, so the Hold
  // below cannot meet a null call.
  if (Carrier() && call_->Poll(now) == ModemCall::State::kEnded) EndCall(Result::kNoCarrier);
  Ms guard = registers_.GuardMs();
  // With a guard time of 1000 ms and the third escape character at 2000, nothing happens at 2999
  // and the modem escapes at 3000. One or two characters waiting that long were data and are sent
  // on.
  if (mode_ == Mode::kOnLine && guard > 0 && escapes_ > 0 && now - lastEscapeAt_ >= guard) {
    if (escapes_ == 3) {
      escapes_ = 0;
      mode_ = Mode::kOnLineCommand;
      call_->Hold(true);
      Emit(Result::kOk);
    } else {
      FlushEscapes();
    }
  }
  CheckCallers(now);
}

void HayesModem::CheckDial(Ms now) {
  switch (call_->Poll(now)) {
    case ModemCall::State::kConnected: Connected(now); return;
    case ModemCall::State::kRefused: EndCall(Result::kBusy); return;
    case ModemCall::State::kUnreachable:
    case ModemCall::State::kEnded: EndCall(Result::kNoCarrier); return;
    case ModemCall::State::kDialling:
      // The deadline counts only while the call is still dialling, so a call found connected in a
      // late poll still goes through.
      if (now >= dialDeadline_) EndCall(Result::kNoAnswer);
      return;
  }
}

void HayesModem::CheckCallers(Ms now) {
  // Empties the queue on each pass. A call that is not kept is destroyed at the end of its loop
  // turn.
  while (std::unique_ptr<ModemCall> call = exchange_.TakeCaller(now)) {
    if (mode_ != Mode::kCommand || caller_) continue;  // turned away: the call ends here
    caller_ = std::move(call);
    registers_.SetRings(0);
    // Makes the first ring due at once, further down in this same pass.
    nextRingAt_ = now;
  }
  if (!caller_) return;
  if (caller_->Poll(now) != ModemCall::State::kConnected) {
    caller_.reset();
    registers_.SetRings(0);
    return;
  }
  if (now < nextRingAt_) return;
  lastRingAt_ = now;
  // Counted from now and not from the planned time, so a late pass gives one ring instead of a
  // burst to catch up.
  nextRingAt_ = now + kRingPeriodMs;
  registers_.SetRings(registers_.Get(ModemRegisters::kRingCount) + 1);
  Emit(Result::kRing);
  int answerAfter = registers_.Get(ModemRegisters::kAutoAnswer);
  // With S0=2 the first ring passes and the second, 6 s later, answers right after its RING.
  if (answerAfter > 0 && registers_.Get(ModemRegisters::kRingCount) >= answerAfter) Answer(now);
}

// The window is half open: a ring at 1000 shows from 1000 up to 2999.
bool HayesModem::Ringing(Ms now) const {
  return caller_ && registers_.Get(ModemRegisters::kRingCount) > 0 && now >= lastRingAt_ &&
         now < lastRingAt_ + kRingOnMs;
}

void HayesModem::Receive(std::uint8_t byte, Ms now) {
  // Time comes first, so a byte arriving after the guard time has run out is already taken as a
  // command and not as data.
  Advance(now);
  switch (mode_) {
    case Mode::kDialling:
      // The LF that many programs send after the CR of the dial line must not cancel the call. Any
      // byte here is swallowed and never reaches the command line.
      if (static_cast<char>(byte) != registers_.Lf()) EndCall(Result::kNoCarrier);  // a key cancels
      return;
    case Mode::kOnLine:
      OnLineByte(byte, now);
      return;
    case Mode::kCommand:
    case Mode::kOnLineCommand:
      CommandByte(static_cast<char>(byte), now);
      return;
  }
}

void HayesModem::OnLineByte(std::uint8_t byte, Ms now) {
  int escape = registers_.Get(ModemRegisters::kEscape);
  Ms guard = registers_.GuardMs();
  // An S2 above 127 switches the escape off, and such a byte passes as data.
  if (escape <= 127 && byte == escape) {
    if (guard == 0) {
      call_->Write(&byte, 1, now);
      lastDataAt_ = now;
      if (++escapes_ < 3) return;
      escapes_ = 0;
      mode_ = Mode::kOnLineCommand;
      call_->Hold(true);
      Emit(Result::kOk);
      return;
    }
    // FlushEscapes sets lastDataAt_ to the time of the third character, less than a guard time
    // ago, so the fourth cannot start a new escape and is written below.
    if (escapes_ == 3) FlushEscapes();  // a fourth: it was data
    bool starts = escapes_ == 0 && now - lastDataAt_ >= guard;
    if (starts || escapes_ > 0) {
      ++escapes_;
      lastEscapeAt_ = now;
      return;
    }
  } else {
    // Without a guard time the earlier characters have already been sent, so another byte just
    // breaks the row. With one, the count must survive until FlushEscapes has sent the held
    // characters ahead of this byte.
    escapes_ = guard == 0 ? 0 : escapes_;
  }
  FlushEscapes();
  call_->Write(&byte, 1, now);
  lastDataAt_ = now;
}

void HayesModem::FlushEscapes() {
  if (escapes_ == 0 || registers_.GuardMs() == 0) {
    escapes_ = 0;
    return;
  }
  // Three is enough: OnLineByte flushes or escapes before the count could pass it.
  std::uint8_t held[3];
  std::fill_n(held, escapes_, static_cast<std::uint8_t>(registers_.Get(ModemRegisters::kEscape)));
  call_->Write(held, static_cast<std::size_t>(escapes_), lastEscapeAt_);
  // The silence is measured from when the character was typed, not from when it was released, so a
  // new escape may start right after a late flush.
  lastDataAt_ = lastEscapeAt_;
  escapes_ = 0;
}

void HayesModem::CommandByte(char c, Ms now) {
  // The limit looks at unread bytes alone, so echo resumes once the PC reads again.
  if (echo_ && out_.size() - outTaken_ < kMaxPendingEcho) Out(std::string_view(&c, 1));
  // The line end first: with S3 and S4 the same character, it still ends the line.
  if (c == registers_.Cr()) {
    std::string line = std::move(line_);
    line_.clear();
    if (lineTooLong_) {
      lineTooLong_ = false;
      Emit(Result::kError);
      return;
    }
    RunLine(line, now);
    return;
  }
  if (c == registers_.Lf()) return;
  // Deleting does not clear lineTooLong_: once characters have been dropped, the line stays an
  // error up to its end.
  if (c == registers_.Bs()) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (c == '/' && line_.size() == 1 && UpCaseAscii(line_[0]) == 'A' && !lineTooLong_) {
    line_.clear();
    // RunLine receives lastLine_ itself and assigns it to itself, so the same line can be repeated
    // again.
    if (lastLine_.empty()) Emit(Result::kError);
    else RunLine(lastLine_, now);
    return;
  }
  if (line_.size() < kMaxCommandLine) line_.push_back(c);
  else lineTooLong_ = true;
}

void HayesModem::RunLine(const std::string& line, Ms now) {
  std::string text;
  for (char c : line)
    if (c != ' ') text.push_back(c);
  if (text.empty()) return;
  if (text.size() < 2 || UpCaseAscii(text[0]) != 'A' || UpCaseAscii(text[1]) != 'T') {
    Emit(Result::kError);
    return;
  }
  // Kept before parsing, so "A/" also repeats a line that was an error.
  lastLine_ = line;
  int selected = selectedRegister_;
  // The whole line is parsed before anything runs, and on a copy of the selected register, so a
  // fault late in the line leaves all settings as they were.
  auto commands = ParseModemCommands(std::string_view(text).substr(2), selected);
  if (!commands) {
    Emit(Result::kError);
    return;
  }
  selectedRegister_ = selected;
  for (const ModemCommand& command : *commands)
    if (!Execute(command, now)) return;
  Emit(Result::kOk);
}

// Runs one command; false when it gave the line's result itself (dialling, answering, on line).
bool HayesModem::Execute(const ModemCommand& command, Ms now) {
  using Kind = ModemCommand::Kind;
  switch (command.kind) {
    case Kind::kNoEffect: return true;
    case Kind::kEcho: echo_ = command.value == 1; return true;
    case Kind::kVerbose: verbose_ = command.value == 1; return true;
    case Kind::kQuiet: quiet_ = command.value == 1; return true;
    case Kind::kReset:
      call_.reset();
      caller_.reset();
      mode_ = Mode::kCommand;
      Defaults();
      return true;
    case Kind::kFactory: Defaults(); return true;
    // For a setting, reg holds its index in settings_ and not an S register.
    case Kind::kSetting: settings_[static_cast<std::size_t>(command.reg)] = command.value; return true;
    case Kind::kShowSettings:
      EmitText("ACTIVE PROFILE:\n" + ActiveSettings() + "\n" + RegisterLines());
      return true;
    case Kind::kHangUp:
      if (command.value != 0) return true;
      // Also turns away a caller who is still ringing.
      caller_.reset();
      call_.reset();  // a held call ends quietly: the line's result is OK
      mode_ = Mode::kCommand;
      escapes_ = 0;
      return true;
    case Kind::kOnLine:
      if (call_) GoOnLine(now);
      else Emit(Result::kNoCarrier);
      return false;
    case Kind::kAnswer: Answer(now); return false;
    case Kind::kInfo: ShowInfo(command.value); return true;
    case Kind::kSetRegister: registers_.Set(command.reg, command.value); return true;
    case Kind::kShowRegister: {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%03d", registers_.Get(command.reg));
      EmitText(digits);
      return true;
    }
    case Kind::kDial:
      if (call_) {
        Emit(Result::kError);  // a call is held: hang it up first
        return false;
      }
      Dial(command.dial, now);
      return false;
  }
  return true;
}

void HayesModem::Dial(std::string_view dial, Ms now) {
  holdWhenAnswered_ = dial.ends_with(';');
  if (holdWhenAnswered_) dial.remove_suffix(1);
  DialRequest request = ParseDialString(dial);
  DialTarget target = request.target;
  if (request.kind == DialRequest::Kind::kInvalid) {
    Emit(Result::kError);
    return;
  }
  if (request.kind == DialRequest::Kind::kNumber) {
    const DialTarget* found = book_.Find(request.digits);
    if (!found) {
      Emit(Result::kNoCarrier);
      return;
    }
    target = *found;
  }
  // Done after the lookup, so a number missing from the book leaves a ringing caller in place.
  caller_.reset();
  call_ = exchange_.Dial(target, now);
  mode_ = Mode::kDialling;
  dialDeadline_ = now + registers_.CarrierWaitMs();
  // A call already decided gives its result at once; the deadline must be set by then.
  CheckDial(now);
}

void HayesModem::Answer(Ms now) {
  if (!caller_) {
    Emit(Result::kNoCarrier);
    return;
  }
  call_ = std::move(caller_);
  GoOnLine(now);
}

// The far end answered a dial: on line, or with ';' back in command mode with the call held.
void HayesModem::Connected(Ms now) {
  if (!holdWhenAnswered_) {
    GoOnLine(now);
    return;
  }
  holdWhenAnswered_ = false;
  mode_ = Mode::kOnLineCommand;
  call_->Hold(true);
  escapes_ = 0;
  Emit(Result::kOk);
}

void HayesModem::GoOnLine(Ms now) {
  mode_ = Mode::kOnLine;
  call_->Hold(false);
  escapes_ = 0;
  // Restarts the guard time, so escape characters typed right after CONNECT are data.
  lastDataAt_ = now;
  Emit(Result::kConnect);
}

void HayesModem::EndCall(Result result) {
  call_.reset();
  mode_ = Mode::kCommand;
  escapes_ = 0;
  Emit(result);
}

void HayesModem::SetDtr(bool dtr, Ms now) {
  Advance(now);
  // Just the fall from on to off hangs up; DTR starts as off, so setting it off at first does
  // nothing.
  bool dropped = dtr_ && !dtr;
  dtr_ = dtr;
  if (dropped && (call_ || mode_ == Mode::kDialling)) EndCall(Result::kNoCarrier);
}

std::size_t HayesModem::Take(std::uint8_t* buffer, std::size_t n, Ms now) {
  Advance(now);
  // outTaken_ marks what has been read, so a partial read need not move the rest; both start over
  // when the buffer is used up.
  auto copyOut = [&](std::size_t at) {
    std::size_t k = std::min(n - at, out_.size() - outTaken_);
    std::copy_n(out_.data() + outTaken_, k, buffer + at);
    outTaken_ += k;
    if (outTaken_ == out_.size()) {
      out_.clear();
      outTaken_ = 0;
    }
    return k;
  };
  std::size_t got = copyOut(0);
  // Tested after Advance, which may have ended the call. While a call is held its bytes stay
  // unread.
  if (mode_ == Mode::kOnLine && got < n) {
    std::size_t data = call_->Read(buffer + got, n - got, now);
    got += data;
    if (data == 0) {
      Advance(now);  // the far end may have hung up
      got += copyOut(got);
    }
  }
  return got;
}

// Unread output asks for attention now; otherwise the earliest of the pending times wins, or
// nothing if there is none.
std::optional<Ms> HayesModem::NextDue(Ms now) const {
  if (outTaken_ < out_.size()) return now;
  std::optional<Ms> due;
  auto consider = [&due](Ms at) { due = due ? std::min(*due, at) : at; };
  if (mode_ == Mode::kDialling) consider(dialDeadline_);
  if (call_)
    if (auto at = call_->NextDue()) consider(*at);
  if (mode_ == Mode::kOnLine && escapes_ > 0 && registers_.GuardMs() > 0) consider(lastEscapeAt_ + registers_.GuardMs());
  if (caller_) {
    consider(nextRingAt_);
    // The end of the ring is an event too, so that the ring indicator can be seen to go off.
    if (Ringing(now)) consider(lastRingAt_ + kRingOnMs);
  }
  return due;
}

}  // namespace pc::host

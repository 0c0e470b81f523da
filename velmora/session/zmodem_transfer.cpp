#include "velmora/session/zmodem_transfer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/uart8250.h"
#include "platform/dos/file_ops.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/session_state.h"
#include "velmora/session/text_helpers.h"
#include "velmora/session/zmodem_report.h"

namespace velmora {

namespace {

constexpr int kColorLightGrey = 7;
constexpr pc::Ms kStatusEveryMs = 250;
constexpr pc::Ms kHangUpGraceMs = 2000;
// After a cancel: the line counts as quiet after this long without a byte, and is left after at
// most kCancelDrainMs whatever comes.
constexpr pc::Ms kQuietAfterCancelMs = 500;
constexpr pc::Ms kCancelDrainMs = 30000;
// What goes out at once: a frame's worth of the line's bytes.
constexpr pc::Ms kBurstMs = 16;
// How much of each side is held between the line and the child.
constexpr std::size_t kHeld = 16 * 1024;
// The protocol's cancel: ten CAN, then as many backspaces to wipe them from a shell's line.
constexpr std::string_view kCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b\b\b";

enum class End { kDone, kCancelled, kHungUp, kSilent };

std::string_view Verb(ZmodemDirection d) { return d == ZmodemDirection::kSend ? "Senden" : "Empfangen"; }

class Transfer final : public pc::EventSource {
public:
  Transfer(SessionState& s, pc::ChildProgram& child, ZmodemDirection direction, std::string_view received)
      : s_(s), m_(s.machine()), child_(child), direction_(direction), toChild_(received) {
    int baud = m_.Com(s.portIndex).Baud();
    bytesPerSecond_ = std::max(1, baud / 10);
    carrierAtStart_ = CarrierDetected(s_);
    startMs_ = lastFarEndMs_ = lastSentMs_ = creditAtMs_ = m_.Now();
  }

  End Run(std::string_view shownName) {
    shownName_ = shownName;
    m_.AddSource(this);
    End end = Loop();
    m_.RemoveSource(this);
    report_.Feed(child_.TakeMessages());
    ClearStatus();
    return end;
  }

  const ZmodemReport& report() const { return report_; }

  void Gather(pc::Machine&) override { ReadChild(); }
  int WaitFd() const override { return toLine_.size() < kHeld ? child_.OutputFd() : -1; }

private:
  End Loop() {
    for (;;) {
      pc::Ms now = m_.Now();
      report_.Feed(child_.TakeMessages());
      ReadChild();
      SendToLine(now);
      TakeFromLine(now);
      FeedChild();
      if (CancelKey()) {
        Cancel();
        return End::kCancelled;
      }
      if (child_.Ended() && child_.OutputFd() < 0 && toLine_.empty()) return End::kDone;
      // A received file that is whole while both sides have fallen quiet: the far end's closing
      // words went astray (a far end on a terminal may flush them as it ends), and rz would wait
      // half a minute for them.
      if (WholeAndQuiet(now)) return End::kDone;
      // A far end that hangs up right after its last word leaves the child a moment to finish.
      if (carrierAtStart_ && hangUpMs_ < 0 && !CarrierDetected(s_)) hangUpMs_ = now;
      if (hangUpMs_ >= 0 && now - hangUpMs_ >= kHangUpGraceMs) return End::kHungUp;
      if (now - lastFarEndMs_ >= kSilenceMs && now - lastSentMs_ >= kIdleChildMs) return End::kSilent;
      if (now >= nextStatusMs_) {
        ShowStatus(now);
        nextStatusMs_ = now + kStatusEveryMs;
      }
      Wait(now);
    }
  }

  bool WholeAndQuiet(pc::Ms now) const {
    const ZmodemFile* file = report_.current();
    return direction_ == ZmodemDirection::kReceive && file && file->Whole() && now >= QuietAt();
  }
  pc::Ms QuietAt() const { return std::max(lastFarEndMs_, lastSentMs_) + kIdleChildMs; }

  void Wait(pc::Ms now) {
    pc::Ms silentAt = std::max(lastFarEndMs_ + kSilenceMs, lastSentMs_ + kIdleChildMs);
    pc::Ms deadline = std::min({nextStatusMs_, silentAt, std::max(QuietAt(), now + 1)});
    if (hangUpMs_ >= 0) deadline = std::min(deadline, hangUpMs_ + kHangUpGraceMs);
    deadline = std::max(deadline, now + 1);
    // Bytes that wait for the line's pace, for a child that is busy or still ending: look again soon.
    if (!toLine_.empty() || !toChild_.empty() || (child_.OutputFd() < 0 && !child_.Ended()))
      deadline = std::min(deadline, now + kBurstMs / 2);
    m_.WaitUntil(deadline, [&] {
      return (!toLine_.empty() && CreditNow() >= 1000) ||
             (toChild_.size() < kHeld && ByteWaiting(s_)) || !m_.keyboard.Empty();
    });
  }

  void ReadChild() {
    if (toLine_.size() >= kHeld) return;
    std::uint8_t buffer[4096];
    std::size_t room = std::min(sizeof buffer, kHeld - toLine_.size());
    if (std::size_t got = child_.ReadOutput(buffer, room)) {
      toLine_.append(reinterpret_cast<const char*>(buffer), got);
    }
  }

  // Thousandths of the bytes the line's speed allows since the last send, at most a burst.
  long long CreditNow() const {
    long long ms = std::min<long long>(m_.Now() - creditAtMs_, kBurstMs);
    return std::min<long long>(creditMilli_ + ms * bytesPerSecond_, kBurstMs * bytesPerSecond_);
  }

  void SendToLine(pc::Ms now) {
    long long credit = CreditNow();
    creditAtMs_ = now;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(credit / 1000), toLine_.size());
    creditMilli_ = toLine_.empty() ? 0 : credit - static_cast<long long>(n) * 1000;
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) SendByte(s_, static_cast<std::uint8_t>(toLine_[i]));
    toLine_.erase(0, n);
    lastSentMs_ = now;
  }

  void TakeFromLine(pc::Ms now) {
    while (toChild_.size() < kHeld && ByteWaiting(s_)) {
      std::uint8_t b = 0;
      if (ReceiveByte(s_, b) & 0x80) break;
      toChild_.push_back(static_cast<char>(b));
      lastFarEndMs_ = now;
    }
  }

  void FeedChild() {
    if (toChild_.empty()) return;
    std::size_t put = child_.WriteInput(reinterpret_cast<const std::uint8_t*>(toChild_.data()), toChild_.size());
    toChild_.erase(0, put);
    if (child_.Ended()) toChild_.clear();  // nobody takes them any more
  }

  // Esc cancels; every other key is taken and dropped while the transfer runs.
  bool CancelKey() {
    pc::Keyboard& kb = m_.keyboard;
    while (kb.KeyPressed()) {
      std::uint8_t code = kb.ReadKey();
      if (code == pc::key::kEsc) return true;
      if (code == 0 && kb.KeyPressed()) kb.ReadKey();
    }
    return false;
  }

  // The cancel goes out, the child ends; what the far end had sent ahead before it saw the cancel
  // is dropped until the line has been quiet for a while, so that it reaches neither the screen
  // nor the log. A far end still sending each second is told again.
  void Cancel() {
    child_.Stop();
    toLine_.clear();
    SendCancel();
    pc::Ms start = m_.Now(), lastByte = start, lastCancel = start;
    while (m_.Now() - lastByte < kQuietAfterCancelMs && m_.Now() - start < kCancelDrainMs) {
      std::uint8_t b = 0;
      bool got = false;
      while (ByteWaiting(s_) && !(ReceiveByte(s_, b) & 0x80)) got = true;
      pc::Ms now = m_.Now();
      if (got) lastByte = now;
      if (got && now - lastCancel >= 1000) {
        SendCancel();
        lastCancel = now;
      }
      m_.WaitUntil(std::min(lastByte + kQuietAfterCancelMs, start + kCancelDrainMs), [&] { return ByteWaiting(s_); });
    }
  }

  void SendCancel() {
    for (char c : kCancel) SendByte(s_, static_cast<std::uint8_t>(c));
  }

  void WriteStatusRow(std::string text) {
    pc::Console& con = m_.console;
    con.SetTextColor(kColorLightGrey);
    if (statusRow_ == 0) {
      NewLineIfNeeded(m_);
      statusRow_ = con.WhereY();
    }
    text.resize(79, ' ');
    con.GotoXY(1, statusRow_);
    con.Write(text);
    con.GotoXY(1, statusRow_);
  }

  void ClearStatus() {
    if (statusRow_ != 0) WriteStatusRow({});
  }

  void ShowStatus(pc::Ms now) {
    const ZmodemFile* file = report_.current();
    long long bytes = file ? file->bytes : 0;
    long long seconds10 = std::max<long long>(1, (now - startMs_) / 100);
    long long rate = bytes * 10 / seconds10;
    std::string name = file ? file->name : std::string(shownName_);
    char row[160];
    std::snprintf(row, sizeof row, "ZMODEM %s: %.30s  %lld Bytes  %lld Bytes/s  Esc bricht ab",
                  std::string(Verb(direction_)).c_str(), name.c_str(), bytes, rate);
    WriteStatusRow(row);
  }

  SessionState& s_;
  pc::Machine& m_;
  pc::ChildProgram& child_;
  ZmodemDirection direction_;
  std::string_view shownName_;
  ZmodemReport report_;
  std::string toLine_, toChild_;
  int bytesPerSecond_ = 960;
  bool carrierAtStart_ = false;
  long long creditMilli_ = 0;
  pc::Ms creditAtMs_ = 0;
  pc::Ms startMs_ = 0, lastFarEndMs_ = 0, lastSentMs_ = 0;
  pc::Ms nextStatusMs_ = 0;
  pc::Ms hangUpMs_ = -1;
  int statusRow_ = 0;
};

// The outcome of one file: "ok", or what went wrong. A received file that is whole is ok however
// the transfer ended after it; a sent one only when the far end confirmed the end.
std::string Outcome(End end, const ZmodemFile& file, bool complete, ZmodemDirection direction) {
  if (end == End::kCancelled) return "abgebrochen";
  if (file.skipped)
    return direction == ZmodemDirection::kReceive ? "nicht geschrieben" : "von der Gegenstelle abgelehnt";
  if ((direction == ZmodemDirection::kReceive && file.Whole()) || (end == End::kDone && complete)) return "ok";
  switch (end) {
    case End::kHungUp: return "Verbindung getrennt";
    case End::kSilent: return "Gegenstelle antwortet nicht";
    default: return "fehlgeschlagen";
  }
}

// The line on the screen and the marker in the session log, for one file.
void Tell(SessionState& s, ZmodemDirection direction, const ZmodemFile& file, const std::string& outcome) {
  std::string text = "ZMODEM: " + std::string(Verb(direction)) + " " + file.name + ", " +
                     std::to_string(file.bytes) + " Bytes, " + outcome;
  pc::Console& con = s.machine().console;
  con.SetTextColor(kColorLightGrey);
  NewLineIfNeeded(s.machine());
  con.WriteLine(text);
  if (s.sessionLog.IsOpen()) s.sessionLog.Write("\r\n*" + text + "*\r\n");
}

}  // namespace

void RunZmodem(SessionState& s, ZmodemDirection direction, std::string_view name, std::string_view received) {
  pc::Machine& m = s.machine();
  std::vector<std::string> argv = direction == ZmodemDirection::kSend
                                      ? std::vector<std::string>{"sz", "-vv", "--", pc::ResolveName(name)}
                                      : std::vector<std::string>{"rz", "-vv", "--restricted", "--protect"};
  const std::string shownName = name.empty() ? std::string("(keine Datei)") : std::string(name);
  std::string error = "kein Programmstart moeglich";
  std::unique_ptr<pc::ChildProgram> child;
  if (pc::ProgramStarter* starter = m.programStarter()) child = starter->Start(argv, error);
  if (!child) {
    Tell(s, direction, ZmodemFile{shownName}, argv[0] + " nicht zu starten: " + error);
    return;
  }
  Transfer transfer(s, *child, direction, received);
  End end = transfer.Run(name);
  if (end != End::kDone) child->Stop();
  const ZmodemReport& report = transfer.report();
  std::vector<ZmodemFile> files = report.files();
  if (files.empty()) files.push_back({shownName});
  for (const ZmodemFile& file : files) {
    bool last = &file == &files.back();
    // Only the last file can have been cut short; the ones before it ended on their own.
    Tell(s, direction, file, Outcome(last ? end : End::kDone, file, last ? report.complete() : true, direction));
  }
}

}  // namespace velmora

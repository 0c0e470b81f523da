#pragma once
// A HostLine for tests: the far end is a small chat script on the machine's clock. It delivers
// given bytes (at once or at given moments), answers what the program has written (each reply
// waits for its trigger pieces to appear in order in what was written after the previous reply's
// trigger), and records every byte written, every set-up and every change of DTR and RTS.
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/host_line.h"
#include "platform/machine/clock.h"

namespace pc {

class Machine;

class ScriptedLine final : public HostLine {
public:
  struct ModemLineChange {
    Ms at;
    bool dtr;
    bool rts;
    bool operator==(const ModemLineChange&) const = default;
  };

  explicit ScriptedLine(const Clock& clock) : clock_(clock) {}

  // Bytes that arrive at once / at the given moment of the clock.
  ScriptedLine& Deliver(std::string_view bytes) { return DeliverAt(0, bytes); }
  ScriptedLine& DeliverAt(Ms at, std::string_view bytes);
  // When the pieces have been written in this order (anything may stand between them), the reply
  // arrives delayMs later. Replies fire one after the other, each once, in the order given.
  ScriptedLine& ReplyTo(std::initializer_list<std::string_view> pieces, std::string_view reply,
                        Ms delayMs = 0);
  ScriptedLine& ReplyTo(std::string_view trigger, std::string_view reply, Ms delayMs = 0) {
    return ReplyTo({trigger}, reply, delayMs);
  }
  // The far end hangs up at that moment: what has not arrived is lost, sends vanish.
  ScriptedLine& CloseAt(Ms at);
  void Close() { closed_ = true; }
  void SetStatus(ModemStatus status) { status_ = status; }

  // What the program sent, in order; set-ups and modem line changes as they came.
  const std::string& written() const { return written_; }
  void ClearWritten() { written_.clear(); matchFrom_ = 0; }
  const std::vector<ModemLineChange>& modemLineChanges() const { return modemLineChanges_; }
  const std::vector<LineSettings>& configurations() const { return configurations_; }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }
  // Bytes given but not yet taken by the UART.
  std::size_t Pending() const;

  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  void Configure(const LineSettings& settings) override { configurations_.push_back(settings); }
  void SetModemLines(bool dtr, bool rts) override;
  ModemStatus Status() const override;
  std::optional<Ms> NextDue(Ms now) const override;
  bool Closed() const override;

private:
  struct Chunk {
    Ms at;
    std::string bytes;
    std::size_t taken = 0;
  };
  struct Reply {
    std::vector<std::string> pieces;
    std::string bytes;
    Ms delayMs;
  };

  void Enqueue(Ms at, std::string_view bytes);
  void MatchReplies();

  const Clock& clock_;
  std::deque<Chunk> chunks_;  // in order of arrival time
  std::deque<Reply> replies_;
  std::string written_;
  std::size_t matchFrom_ = 0;  // replies look at what was written from here on
  std::vector<ModemLineChange> modemLineChanges_;
  std::vector<LineSettings> configurations_;
  ModemStatus status_;
  std::optional<Ms> closeAt_;
  bool closed_ = false;
  bool dtr_ = false, rts_ = false;
};

// Puts a fresh scripted line behind COM1 (index 0) or COM2 (index 1) and returns it.
ScriptedLine& AttachScriptedLine(Machine& machine, int index);

}  // namespace pc

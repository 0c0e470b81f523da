#pragma once
// The modem behind a COM port, as pure logic on the platform clock: bytes from the PC in, bytes
// for the PC out, calls made through a ModemExchange.
//
// Command mode: a line (ended by S3 whatever S4 holds, S5 deleting, S4 ignored, at most 255 characters: a longer
// one is ERROR) starting with "AT" in any case, spaces ignored, carries commands (see
// modem_commands.h); "A/" repeats the last line at once. Every byte is echoed while E1. Results
// are words (V1, "\r\nOK\r\n") or digits (V0, "0\r"), none while Q1: OK 0, CONNECT 1, RING 2,
// NO CARRIER 3, ERROR 4, BUSY 7, NO ANSWER 8; CONNECT carries the line's speed ("CONNECT 9600",
// digits 5, 10 and 12 for 1200, 2400 and 9600). A non-empty line that is not an AT line is ERROR.
//
// Dialling: a number is looked up in the phone book (not there: NO CARRIER), a name is dialled
// as it stands. A refused call is BUSY, one that does not resolve NO CARRIER, one not connected
// within S7 seconds NO ANSWER; a byte from the PC (other than S4) or a DTR drop cancels it
// (NO CARRIER). A dial string ending in ';' stays in command mode once the far end answers: OK,
// the call held, ATO goes on line.
//
// Information: AT&V lists the active settings and the S registers that have a meaning; ATI0 to
// ATI7 give the product code, a checksum, the ROM test, the firmware, the active settings, the
// country code, the chip set and the built-in options, as common modems do.
//
// On line: bytes pass to the call and back. S2 three times, with S12/50 s without bytes before
// and after (and less than that between them), returns to command mode with OK; the call stays
// and ATO goes back on line. Escape characters that turn out not to be an escape are sent on as
// data, in order. With S12=0 three S2 in a row escape at once (and are sent on). ATH hangs up
// (OK); a DTR drop or a far end that hangs up gives NO CARRIER.
//
// Answering: a caller rings every 6 s (RING, S1 counting, the ring indicator on for 2 s of each
// cycle); ATA or the S0-th ring answers. Only one caller at a time: another one, or one that comes
// while the modem dials or is on line, is turned away.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/modem/modem_call.h"
#include "platform/host/modem/modem_commands.h"
#include "platform/host/modem/modem_registers.h"
#include "platform/host/modem/phone_book.h"
#include "platform/types/units.h"

namespace pc::host {

class HayesModem {
public:
  static constexpr std::size_t kMaxCommandLine = 255;
  static constexpr Ms kRingPeriodMs = 6000;
  static constexpr Ms kRingOnMs = 2000;

  HayesModem(ModemExchange& exchange, PhoneBook book) : exchange_(exchange), book_(std::move(book)) { Defaults(); }

  // A byte from the PC.
  void Receive(std::uint8_t byte, Ms now);
  // Up to n bytes for the PC: the modem's own, then (on line) the far end's.
  std::size_t Take(std::uint8_t* buffer, std::size_t n, Ms now);
  void SetDtr(bool dtr, Ms now);
  // The line's speed as the PC set it, for CONNECT.
  void SetBaud(int baud) { baud_ = baud; }
  // When the modem next has something to do by itself; now while bytes for the PC are waiting.
  std::optional<Ms> NextDue(Ms now) const;

  bool Carrier() const { return mode_ == Mode::kOnLine || mode_ == Mode::kOnLineCommand; }
  bool Ringing(Ms now) const;
  bool OnLine() const { return mode_ == Mode::kOnLine; }
  const ModemRegisters& registers() const { return registers_; }

private:
  enum class Mode { kCommand, kDialling, kOnLine, kOnLineCommand };
  enum class Result { kOk, kConnect, kRing, kNoCarrier, kError, kBusy, kNoAnswer };

  void Advance(Ms now);
  void CheckDial(Ms now);
  void CheckCallers(Ms now);
  void CommandByte(char c, Ms now);
  void OnLineByte(std::uint8_t byte, Ms now);
  void FlushEscapes();
  void RunLine(const std::string& line, Ms now);
  bool Execute(const ModemCommand& command, Ms now);
  void Dial(std::string_view dial, Ms now);
  void Connected(Ms now);
  void ShowInfo(int number);
  std::string ActiveSettings() const;
  std::string RegisterLines() const;
  void Answer(Ms now);
  void GoOnLine(Ms now);
  void EndCall(Result result);
  void Defaults();

  void Emit(Result result);
  // Lines of text, each on a line of its own (between S3 S4 pairs).
  void EmitText(std::string_view text);
  void Out(std::string_view bytes);

  ModemExchange& exchange_;
  PhoneBook book_;
  ModemRegisters registers_;
  bool echo_ = true, verbose_ = true, quiet_ = false;
  int selectedRegister_ = 0;
  int baud_ = 9600;
  bool dtr_ = false;
  std::vector<int> settings_;  // by ModemSettingNames()

  Mode mode_ = Mode::kCommand;
  std::string line_, lastLine_;
  bool lineTooLong_ = false;
  std::string out_;
  std::size_t outTaken_ = 0;

  std::unique_ptr<ModemCall> call_;
  Ms dialDeadline_ = 0;
  bool holdWhenAnswered_ = false;  // the dial string ended in ';'
  // The escape: when the PC last sent data, and the escape characters held back since.
  Ms lastDataAt_ = 0, lastEscapeAt_ = 0;
  int escapes_ = 0;

  std::unique_ptr<ModemCall> caller_;
  Ms nextRingAt_ = 0, lastRingAt_ = 0;
};

}  // namespace pc::host

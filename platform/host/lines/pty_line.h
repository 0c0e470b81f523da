#pragma once
// A pseudo-terminal as the line: any program can talk to the script through the slave end, whose
// path is printed on standard error ("COM2: /dev/pts/7") when the port is set up the first time.
// A pty has no modem lines, so DTR is emulated: when DTR drops, the master end is closed (the far
// side sees a hang-up); when DTR is raised again a fresh pty is opened and its path printed.
// Our own process keeps the slave open (in raw mode), so the master never reports a hang-up while
// nobody is connected, and what is sent then waits in the pty for the program that connects.
// When DTR drops or the line closes, the far side first has a moment to read what waits for it.
// The slave carries the UART's speed, data bits, parity and stop bits, so the far side can read
// them with stty or tcgetattr.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

class PtyLine final : public FdLine {
public:
  // announce receives the line "COM2: /dev/pts/7" (without line end); by default standard error.
  using Announce = std::function<void(const std::string&)>;
  static std::unique_ptr<PtyLine> Open(std::string portName, Clock& clock, std::string& error,
                                       Announce announce = {});

  ~PtyLine() override;

  const std::string& slavePath() const { return slavePath_; }

  void Configure(const LineSettings& settings) override;
  void SetModemLines(bool dtr, bool rts) override;

protected:
  std::size_t Unread() const override;

private:
  void ApplySettings();
  PtyLine(std::string portName, Announce announce, Clock& clock);
  bool OpenPair(std::string& error);
  void Tell();
  // Before the master closes (the far side's reads then end), it may read what waits for it,
  // for at most kFinishMs.
  void LetFarSideRead();

  std::string portName_;
  Announce announce_;
  UniqueFd slave_;
  std::string slavePath_;
  std::optional<LineSettings> settings_;  // the UART's, once set up
  bool setUp_ = false;
  bool dtr_ = false;
  bool droppedByDtr_ = false;
};

}  // namespace pc::host

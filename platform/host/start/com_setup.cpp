#include "platform/host/start/com_setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/lines/fd_line.h"
#include "platform/host/lines/host_line_factory.h"
#include "platform/devices/uart8250.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

// Stands where a line could not be opened: it is no line at all (sends vanish, receives time out,
// no modem status), but at the port's first set-up it tells the user why, on the screen, as the
// pty tells its path; the message at the start would be gone with the program's first clear.
class UnopenedLine final : public HostLine {
public:
  UnopenedLine(std::string message, LineNotice notice)
      : message_(std::move(message)), notice_(std::move(notice)) {}
  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  void Write(const std::uint8_t*, std::size_t) override {}
  void Configure(const LineSettings&) override {
    if (told_) return;
    told_ = true;
    notice_(message_);
  }
  ModemStatus Status() const override { return {false, false, false, false}; }
  bool Closed() const override { return true; }

private:
  std::string message_;
  LineNotice notice_;
  bool told_ = false;
};

constexpr int kLightRed = 12, kBlack = 0;

// At the program's end, before the screen closes: each line's queue drains for a while; bytes
// that could not be sent are told once per line, in red on the screen and on standard error, and
// make a clean end a failed one.
void DrainLinesAtEnd(Machine& machine) {
  for (int index = 0; index < 2; ++index) {
    HostLine* line = machine.Com(index).line();
    if (!line) continue;
    const std::uint64_t lost = line->DrainAtClose(machine.Now() + FdLine::kDrainMs);
    if (lost == 0) continue;
    const std::string text = "COM" + std::to_string(index + 1) + ": " + std::to_string(lost) +
                             " Bytes nicht gesendet: Gegenstelle liest nicht";
    // Without a display the console's lines reach standard error already.
    if (!machine.teletype.active()) std::fprintf(stderr, "%s\n", text.c_str());
    const std::uint8_t attr = machine.console.textAttr();
    machine.console.SetTextColor(kLightRed);
    machine.console.SetBackground(kBlack);
    machine.console.WriteLine(text);
    machine.console.SetTextColor(attr & 0x0F);
    machine.console.SetBackground((attr >> 4) & 0x07);
    machine.RenderNow(true);
    machine.FailCleanExit(1);
  }
}

}  // namespace

// PC_COM1 and PC_COM2 name the lines behind the two UARTs. A line that cannot be opened is
// reported on standard error (and, with onScreen, at the port's first set-up on the screen too)
// and the port stays without one (sends vanish, receives time out). A setting that is wrong in
// itself is returned instead: the program does not start.
std::string ConfigureComLines(Machine& machine, bool onScreen) {
  static constexpr const char* kVariables[] = {"PC_COM1", "PC_COM2"};
  for (int index = 0; index < 2; ++index) {
    const char* setting = std::getenv(kVariables[index]);
    if (!setting || !*setting) continue;
    std::string error;
    std::string portName = "COM" + std::to_string(index + 1);
    LineNotice notice = [&machine, onScreen](const std::string& text) {
      std::fprintf(stderr, "%s\n", text.c_str());
      if (onScreen) machine.console.WriteLine(text);
    };
    bool settingFault = false;
    auto line = OpenHostLine(setting, machine.clock(), error, portName, notice, &settingFault);
    if (!line) {
      std::string message = std::string(kVariables[index]) + ": " + setting + " nicht zu oeffnen: " + error;
      if (settingFault) return message;
      std::fprintf(stderr, "%s\n", message.c_str());
      if (!onScreen) continue;
      line = std::make_unique<UnopenedLine>(
          std::move(message), [&machine](const std::string& text) { machine.console.WriteLine(text); });
    }
    machine.SetComLine(index, std::move(line));
  }
  machine.AddShutdownStep([&machine] { DrainLinesAtEnd(machine); });
  return {};
}

}  // namespace pc::host

#include "platform/host/start/host_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/start/com_setup.h"
#include "platform/host/input/device_script.h"
#include "platform/host/input/key_script.h"
#include "platform/host/input/linux_joystick.h"
#include "platform/host/printer/printer_sink.h"
#include "platform/host/display/paced_display.h"
#include "platform/host/display/refresh_pacing.h"
#include "platform/host/display/screen_dump.h"
#include "platform/host/sound/sdl_audio.h"
#include "platform/host/display/sdl_window.h"
#include "platform/host/display/terminal_display.h"
#include "platform/dos/host_file.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Warn(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

InteractiveDisplay* Show(Machine& machine, std::unique_ptr<InteractiveDisplay> display) {
  InteractiveDisplay* shown = display.get();
  machine.SetDisplay(std::move(display));
  return shown;
}

// PC_FRAME_LOG without a display: frames are presented to a stand-in display of 60 Hz and logged
// (PC_RETRACE=display makes the modelled retrace follow it).
void LogHeadlessFrames(Machine& machine, const std::string& path, bool followRefresh) {
  std::string error;
  std::shared_ptr<FrameLog> log = FrameLog::Open(path, error);
  if (!log) {
    Warn(error);
    return;
  }
  RefreshTimes refresh{machine.NowNs(), FramePeriod::Hertz(60)};
  auto display = std::make_unique<PacedDisplay>(refresh, [log](const FrameStamp& s) { log->Write(s); });
  machine.AddSource(display.get());
  machine.SetDisplay(std::move(display));
  if (followRefresh) FollowRefresh(machine.vga, refresh);
}

// PC_DISPLAY: terminal (the default where there is one), sdl (a window; the terminal when no
// window can be opened) or none. With windowByDefault, an unset PC_DISPLAY takes the window where a
// display server is reachable. PC_RETRACE and PC_FRAME_LOG for the window and for none. Returns
// the display that was opened.
InteractiveDisplay* ConfigureDisplay(Machine& machine, const HostOptions& options) {
  std::string choice = Env("PC_DISPLAY");
  std::string error;
  std::optional<bool> followRefresh = RetraceFollowsDisplay(Env("PC_RETRACE"), error);
  if (!followRefresh) Warn(error);
  std::string frameLog = Env("PC_FRAME_LOG");
  if (choice == "none") {
    if (!frameLog.empty()) LogHeadlessFrames(machine, frameLog, followRefresh.value_or(false));
    return nullptr;
  }
  if (options.screenOnlyForTerminalOutput && !isatty(STDOUT_FILENO)) return nullptr;
  bool asked = choice == "terminal" || choice == "sdl";
  if (!choice.empty() && !asked) Warn("PC_DISPLAY=" + choice + ": unbekannt (terminal, sdl oder none)");
  if (choice == "sdl" || (choice.empty() && options.windowByDefault && WindowSystemReachable())) {
    WindowOptions window{options.title, frameLog, followRefresh.value_or(false)};
    if (auto opened = OpenSdlWindow(window, machine.clock(), error)) return Show(machine, std::move(opened));
    if (choice == "sdl") Warn("PC_DISPLAY=sdl: " + error + ", es wird das Terminal benutzt");
  }
  error.clear();
  std::unique_ptr<TerminalDisplay> terminal = OpenTerminalDisplay(error);
  if (!terminal) {
    if (!error.empty()) Warn(error);
    else if (asked) Warn("PC_DISPLAY=" + choice + ": kein Terminal");
    return nullptr;
  }
  return Show(machine, std::move(terminal));
}

// Nobody sees the screen: what the program writes on the console goes to standard error as lines,
// for cron mail, CI logs and `2>file`.
void CopyTeletypeToStandardError(Machine& machine) {
  machine.teletype.SetSink([](std::string_view line) { hostfile::WriteAll(STDERR_FILENO, line.data(), line.size()); });
  machine.AddShutdownStep([&machine] { machine.teletype.Finish(); });
}

// PC_KEYS, or else the terminal's keys. A key file that cannot be read types nothing, so the
// first key read ends the program as when the keys are used up.
void ConfigureKeys(Machine& machine, InteractiveDisplay* terminal) {
  std::string path = Env("PC_KEYS");
  if (terminal) machine.AddSource(terminal);
  if (path.empty()) {
    if (terminal) machine.keyboard.AddSource(terminal);
    return;
  }
  if (terminal) terminal->IgnoreKeys();
  std::string error;
  std::shared_ptr<KeyScript> script = KeyScript::FromFile(path, machine.Now(), error);
  if (!script) {
    Warn(error);
    script = std::make_shared<KeyScript>(std::vector<KeyGroup>{}, machine.Now());
  }
  machine.AddSource(script.get());
  machine.keyboard.AddSource(script.get());
  // The machine keeps its shutdown steps to the end; the step holds the script that long.
  machine.AddShutdownStep([&machine, script] { script->TakeRemainingCaptures(machine); });
}

// A file or a FIFO holds a script; anything else is taken for a device.
bool IsScriptFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
}

// A device script of PC_JOYSTICK or PC_MOUSE, played from the start; kept as long as the machine.
bool PlayDeviceScript(Machine& machine, DeviceKind kind, const std::string& path) {
  std::string error;
  std::shared_ptr<DeviceScript> script = DeviceScript::FromFile(kind, path, machine.Now(), error);
  if (!script) {
    Warn(error);
    return false;
  }
  machine.AddSource(script.get());
  machine.AddShutdownStep([script] {});
  return true;
}

// PC_JOYSTICK: a joystick device, a file of stick moves, or none; without it /dev/input/js0
// where there is one, else a game controller at the window.
void ConfigureJoystick(Machine& machine, InteractiveDisplay* display) {
  std::string choice = Env("PC_JOYSTICK");
  if (choice == "none") return;
  if (!choice.empty() && IsScriptFile(choice)) {
    PlayDeviceScript(machine, DeviceKind::Joystick, choice);
    return;
  }
  std::string device = choice.empty() ? "/dev/input/js0" : choice;
  if (::access(device.c_str(), F_OK) != 0) {
    if (!choice.empty()) Warn("PC_JOYSTICK=" + choice + ": kein Joystick");
    else if (display) display->UseGameController();
    return;
  }
  auto joystick = std::make_shared<LinuxJoystick>(device);
  machine.AddSource(joystick.get());
  machine.AddShutdownStep([joystick] {});
}

// PC_MOUSE: a file of mouse moves instead of the display's mouse, or none.
void ConfigureMouse(Machine& machine, InteractiveDisplay* display) {
  std::string choice = Env("PC_MOUSE");
  if (choice.empty()) {
    machine.mouse.SetPresent(display && display->HasMouse());
    return;
  }
  if (display) display->IgnoreMouse();
  if (choice != "none") machine.mouse.SetPresent(PlayDeviceScript(machine, DeviceKind::Mouse, choice));
}

// PC_PRINTER behind LPT1. A relative path is taken from the directory the program started in.
void ConfigurePrinter(Machine& machine) {
  const std::string value = Env("PC_PRINTER");
  std::shared_ptr<HostPrinter> printer;
  if (value.empty()) {
    // The spooler is looked for when the first job starts, not at every program start.
    printer = std::make_shared<HostPrinter>([] { return ParsePrinterSetting("", CommandInstalled); }, machine, Warn);
  } else {
    PrinterSetting setting = ParsePrinterSetting(value, CommandInstalled);
    if (setting.kind == PrinterSetting::Kind::File) {
      std::error_code ignored;
      if (auto absolute = std::filesystem::absolute(setting.target, ignored); !ignored) setting.target = absolute.string();
    }
    printer = std::make_shared<HostPrinter>(std::move(setting), machine, Warn);
  }
  machine.printer.SetSink(printer.get());
  machine.AddSource(printer.get());
  machine.AddShutdownStep([&machine, printer] {
    printer->Finish();
    machine.printer.SetSink(nullptr);
    machine.RemoveSource(printer.get());
  });
}

// A pipe behind standard output takes a megabyte at a time instead of 64 KB (where the system
// allows it): a program that writes large blocks (Quernel) then wakes its reader and waits for it
// a sixteenth as often. Nothing changes for the reader but fewer, larger reads.
void WidenPipe(int fd) {
  constexpr int kPipeBytes = 1 << 20;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) (void)fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace

void ConfigureHost(Machine& machine, const HostOptions& options) {
  if (!isatty(STDOUT_FILENO)) {
    WidenPipe(STDOUT_FILENO);
    machine.standardOutput.SetTarget(StandardOutput::Target::HostFd, STDOUT_FILENO);
    machine.AddSource(&machine.standardOutput);  // flushed within a frame, before long waits
  }
  InteractiveDisplay* terminal = ConfigureDisplay(machine, options);
  if (terminal == nullptr) CopyTeletypeToStandardError(machine);
  ConfigureKeys(machine, terminal);
  ConfigureJoystick(machine, terminal);
  ConfigureMouse(machine, terminal);

  // The lines drain at the end before the screen is dumped and closed: what they could not send
  // is told there.
  const std::string lineFault = ConfigureComLines(machine, terminal != nullptr);

  std::shared_ptr<ToneSink> audio = MakeSdlAudio();
  machine.speaker.SetSink(audio.get());

  std::string screenPath = Env("PC_SCREEN");
  if (!screenPath.empty()) {
    std::error_code ignored;  // a path that cannot be made absolute is used as it stands
    if (auto absolute = std::filesystem::absolute(screenPath, ignored); !ignored) screenPath = absolute.string();
    machine.AddShutdownStep([&machine, screenPath] {
      std::string error;
      if (!WriteScreenDump(screenPath, machine.NextScreen(), error)) Warn(error);
    });
  }
  machine.AddShutdownStep([&machine, audio] {
    machine.speaker.SetSink(nullptr);
    if (machine.display()) machine.display()->Close();
  });
  ConfigurePrinter(machine);
  if (!lineFault.empty()) {
    // Ends before the program's first step, through the shutdown that restores the terminal.
    Warn(lineFault);
    machine.Exit(1);
  }
}

}  // namespace pc::host

#include "platform/host/display/sdl_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/host/display/console_font.h"
#include "platform/host/display/screen_painter.h"
#include "platform/host/display/sdl_library.h"
#include "platform/host/display/window_thread.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

// How far the modelled retrace may drift from the refresh it follows before it is set again.
constexpr Ns kRefreshDrift = NsFromMs(1) / 2;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The program's side of the window: hands frames to the window's thread and takes what the
// user did there at each poll point.
class SdlWindow final : public InteractiveDisplay {
public:
  SdlWindow(std::unique_ptr<WindowThread> thread, std::unique_ptr<FrameLog> log, std::string program, bool followRefresh)
      : thread_(std::move(thread)), log_(std::move(log)), program_(std::move(program)), followRefresh_(followRefresh) {}
  ~SdlWindow() override { Close(); }

  void Render(const DisplayFrame& frame) override {
    last_ = frame.screen;
    haveLast_ = true;
    if (!closed_ && thread_) thread_->Show(frame);
  }
  bool ShowsBlinking() const override { return true; }
  bool ShowsPixels() const override { return true; }
  void ShowDocumentName(const std::string& name) override {
    if (thread_) thread_->SetTitle(name.empty() ? program_ : name + " - " + program_);
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    thread_.reset();
    log_.reset();
    if (haveLast_) PrintLastScreen();
  }

  void Gather(Machine& machine) override {
    if (!thread_) return;
    FollowTheRefresh(machine);
    thread_->input().TakeAll(inputs_);
    for (const WindowInput& in : inputs_) Take(machine, in);
  }

  int WaitFd() const override { return thread_ ? thread_->input().WakeFd() : -1; }
  bool Exhausted() const override { return gone_; }
  void IgnoreKeys() override { ignoreKeys_ = true; }
  bool HasMouse() const override { return true; }
  void IgnoreMouse() override { ignoreMouse_ = true; }
  void UseGameController() override {
    if (thread_) thread_->UseGameController();
  }

private:
  void Take(Machine& machine, const WindowInput& in) {
    switch (in.kind) {
      case WindowInput::Kind::kCode:
        if (!ignoreKeys_ && !gone_) machine.keyboard.Push(static_cast<std::uint8_t>(in.a));
        break;
      case WindowInput::Kind::kWheel: machine.wheel.Add(in.a); break;
      case WindowInput::Kind::kPoint:
        if (!ignoreMouse_) machine.mouse.PointAt(in.a, in.b, in.c, in.d);
        break;
      case WindowInput::Kind::kButton:
        if (!ignoreMouse_) machine.mouse.SetButton(in.a, in.b != 0);
        break;
      case WindowInput::Kind::kStick: machine.gamePort.SetStick(in.a, in.stick); break;
      case WindowInput::Kind::kClosed:
        // The user closed the window: Alt-X is the last key it types.
        if (gone_) break;
        if (!ignoreKeys_) {
          machine.keyboard.Push(0);
          machine.keyboard.Push(scan::kAltX);
        }
        gone_ = true;
        break;
    }
  }

  // With PC_RETRACE=display: the modelled frames end at the display's refreshes, as the window
  // presents on them; without a refresh to wait for, at the display mode's rate from the start.
  void FollowTheRefresh(Machine& machine) {
    if (!followRefresh_) return;
    FramePeriod period = FramePeriod::Hertz(thread_->RefreshHz());
    std::optional<Ns> refresh = thread_->LatestRefresh();
    if (!refresh) {
      if (!anchored_) machine.vga.FollowRefresh(machine.NowNs(), period);
      anchored_ = true;
      return;
    }
    if (*refresh == followed_) return;
    followed_ = *refresh;
    // Frames end at refreshes already; set them again only when they drifted apart.
    Ns next = machine.vga.NextFrameAt() + Vga::kRetrace;
    FrameTimer refreshes;
    refreshes.Anchor(0, *refresh, period);
    Ns expected = refreshes.EndAfter(next - Ns{1});
    Ns drift = expected > next ? expected - next : next - expected;
    if (drift > kRefreshDrift) machine.vga.FollowRefresh(*refresh, period);
  }

  // What the window showed last stays readable where the program was started: its rows down to
  // the last one that holds text (none when it showed nothing).
  void PrintLastScreen() {
    int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    std::string term = Env("TERM");
    bool colours = !term.empty() && term != "dumb";
    std::string text = FinalScreenText(last_.cells, 0, kScreenColumns, colours, true);
    if (text.find_first_not_of("\r\n") != std::string::npos) WriteAll(tty, text);
    ::close(tty);
  }

  std::unique_ptr<WindowThread> thread_;
  std::unique_ptr<FrameLog> log_;  // written by the window's thread; outlives it
  std::string program_;
  bool followRefresh_;
  bool anchored_ = false;
  Ns followed_{-1};
  std::vector<WindowInput> inputs_;
  ShownScreen last_{};
  bool haveLast_ = false;
  bool closed_ = false;
  bool gone_ = false;
  bool ignoreKeys_ = false;
  bool ignoreMouse_ = false;
};

}  // namespace

bool WindowSystemReachable() {
  return !Env("SDL_VIDEODRIVER").empty() || !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

std::unique_ptr<InteractiveDisplay> OpenSdlWindow(const WindowOptions& options, const Clock& clock, std::string& error) {
  WindowSettings settings;
  settings.title = options.title;
  settings.clock = &clock;
  std::string fontPath;
  if (!LoadVgaFont(settings.font, fontPath, error)) return nullptr;
  SdlLibrary sdl;
  std::string reason;
  if (!LoadSdlLibrary(sdl, reason)) {
    error = "Fenster nicht moeglich: " + reason;
    return nullptr;
  }
  std::unique_ptr<FrameLog> log;
  if (!options.frameLog.empty()) {
    log = FrameLog::Open(options.frameLog, error);
    if (!log) return nullptr;
    settings.log = log.get();
  }
  auto thread = std::make_unique<WindowThread>(sdl, std::move(settings));
  if (!thread->Start(error)) return nullptr;
  return std::make_unique<SdlWindow>(std::move(thread), std::move(log), options.title, options.followRefresh);
}

}  // namespace pc::host

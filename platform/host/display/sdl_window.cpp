#include "platform/host/display/sdl_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/devices/vga_raster.h"
#include "platform/host/display/console_font.h"
#include "platform/host/display/screen_painter.h"
#include "platform/host/display/sdl_keys.h"
#include "platform/host/display/sdl_library.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

// Last: the window system's headers define macros that clash with names of the machine.
#include <SDL_syswm.h>

static_assert(std::is_same_v<decltype(&SDL_GetWindowWMInfo), decltype(pc::host::SdlLibrary::GetWindowWMInfo)>);

namespace pc::host {

namespace {

constexpr int kStartWidth = 960, kStartHeight = 720;  // 4:3, as a monitor shows 720 x 400
constexpr Ms kEventPollMs = 10;  // where the window system gives no descriptor to wait on

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The descriptor of the X11 connection, so that a wait wakes for the window's events; -1 where
// the window system gives none.
int WindowSystemFd(const SdlLibrary& sdl, SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl.GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

void WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

class SdlWindow final : public InteractiveDisplay {
public:
  SdlWindow(const SdlLibrary& sdl, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
            const VgaFont& font)
      : sdl_(sdl), window_(window), renderer_(renderer), texture_(texture), font_(font),
        fd_(WindowSystemFd(sdl, window)) {
    const char* current = sdl_.GetCurrentVideoDriver();
    std::string driver = current ? current : "";
    pollEvents_ = fd_ < 0 && driver != "offscreen" && driver != "dummy";
    sdl_.StartTextInput();
  }
  ~SdlWindow() override { Close(); }

  void Render(const DisplayFrame& frame) override {
    last_ = frame.screen;
    haveLast_ = true;
    if (window_ == nullptr) return;
    Rasterize(frame.video, frame.registers, font_, frame.number, picture_);
    sdl_.UpdateTexture(texture_, nullptr, picture_.pixels.data(), VgaPicture::kWidth * 4);
    Present();
  }
  bool ShowsBlinking() const override { return true; }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    DestroyWindow();
    if (controller_ != nullptr) sdl_.GameControllerClose(controller_);
    controller_ = nullptr;
    if (controllers_) sdl_.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_.QuitSubSystem(SDL_INIT_VIDEO);
    if (haveLast_) PrintLastScreen();
  }

  void Gather(Machine& machine) override {
    if (window_ == nullptr) return;
    codes_.clear();
    SDL_Event e;
    bool textTaken = false;
    while (sdl_.PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: Closed(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) Closed();
          else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Present();
          break;
        case SDL_KEYDOWN:
          // Ctrl-C in the window ends the program as it does on the terminal (an interrupt).
          if (e.key.keysym.sym == SDLK_c && (e.key.keysym.mod & KMOD_CTRL) && !(e.key.keysym.mod & KMOD_ALT)) {
            std::raise(SIGINT);
            break;
          }
          // A key that makes its codes here types no text as well (Alt or Ctrl with a letter).
          if (SdlKeyCodes(e.key.keysym.sym, e.key.keysym.mod, codes_)) textTaken = true;
          break;
        case SDL_TEXTINPUT:
          if (!textTaken) for (char c : Utf8ToCp437(e.text.text)) codes_.push_back(static_cast<std::uint8_t>(c));
          textTaken = false;
          break;
        case SDL_MOUSEWHEEL:
          machine.wheel.Add(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
          break;
        case SDL_MOUSEMOTION:
          if (!ignoreMouse_) Point(machine, e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (!ignoreMouse_) Press(machine, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
          break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: Controller(machine, e); break;
        default: break;
      }
      if (window_ == nullptr) break;
    }
    if (!ignoreKeys_)
      for (std::uint8_t c : codes_) machine.keyboard.Push(c);
  }

  int WaitFd() const override { return window_ != nullptr ? fd_ : -1; }
  std::optional<Ms> NextDue(Ms now) const override {
    if (window_ == nullptr || !pollEvents_) return std::nullopt;
    return now + kEventPollMs;
  }
  bool Exhausted() const override { return window_ == nullptr; }
  void IgnoreKeys() override { ignoreKeys_ = true; }
  bool HasMouse() const override { return true; }
  void IgnoreMouse() override { ignoreMouse_ = true; }
  void UseGameController() override {
    controllers_ = sdl_.InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;  // each one comes as "added"
  }

private:
  // The pointer's place in the picture, as a fraction of its width and height.
  void Point(Machine& machine, int x, int y) {
    int w = 0, h = 0;
    sdl_.GetWindowSize(window_, &w, &h);
    SDL_Rect box = PictureBox(w, h);
    if (box.w < 2 || box.h < 2) return;
    machine.mouse.PointAt(std::clamp(x - box.x, 0, box.w - 1), box.w - 1, std::clamp(y - box.y, 0, box.h - 1),
                          box.h - 1);
  }

  static void Press(Machine& machine, std::uint8_t button, bool down) {
    if (button == SDL_BUTTON_LEFT) machine.mouse.SetButton(0, down);
    if (button == SDL_BUTTON_RIGHT) machine.mouse.SetButton(1, down);
    if (button == SDL_BUTTON_MIDDLE) machine.mouse.SetButton(2, down);
  }

  // The first game controller's left stick is stick A, its right stick stick B; buttons A and B
  // are A1 and A2, X and Y are B1 and B2.
  void Controller(Machine& machine, const SDL_Event& e) {
    if (!controllers_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED && controller_ == nullptr) {
      controller_ = sdl_.GameControllerOpen(e.cdevice.which);
      if (controller_ != nullptr) {
        machine.gamePort.SetStick(0, {true, 0, 0, false, false});
        machine.gamePort.SetStick(1, {true, 0, 0, false, false});
      }
      return;
    }
    if (controller_ == nullptr ||
        e.cdevice.which != sdl_.JoystickInstanceID(sdl_.GameControllerGetJoystick(controller_)))
      return;
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
      sdl_.GameControllerClose(controller_);
      controller_ = nullptr;
      machine.gamePort.SetStick(0, {});
      machine.gamePort.SetStick(1, {});
      return;
    }
    if (e.type == SDL_CONTROLLERAXISMOTION) {
      int axis = e.caxis.axis;
      if (axis > SDL_CONTROLLER_AXIS_RIGHTY) return;
      StickInput s = machine.gamePort.stick(axis / 2);
      (axis % 2 == 0 ? s.x : s.y) = e.caxis.value;
      machine.gamePort.SetStick(axis / 2, s);
      return;
    }
    int button = e.cbutton.button;
    if (button > SDL_CONTROLLER_BUTTON_Y) return;
    StickInput s = machine.gamePort.stick(button / 2);
    (button % 2 == 0 ? s.button1 : s.button2) = e.type == SDL_CONTROLLERBUTTONDOWN;
    machine.gamePort.SetStick(button / 2, s);
  }

  // The largest 4:3 box that fits a w x h area, centred.
  static SDL_Rect PictureBox(int w, int h) {
    SDL_Rect box{0, 0, w, h};
    if (w * 3 > h * 4) box.w = h * 4 / 3;
    else box.h = w * 3 / 4;
    box.x = (w - box.w) / 2;
    box.y = (h - box.h) / 2;
    return box;
  }

  // The user closed the window: Alt-X is the last key it types.
  void Closed() {
    codes_.push_back(0);
    codes_.push_back(scan::kAltX);
    DestroyWindow();
  }

  void DestroyWindow() {
    if (window_ == nullptr) return;
    sdl_.StopTextInput();
    sdl_.DestroyTexture(texture_);
    sdl_.DestroyRenderer(renderer_);
    sdl_.DestroyWindow(window_);
    window_ = nullptr;
  }

  // The frame in the largest 4:3 box that fits the window, black around it.
  void Present() {
    if (window_ == nullptr) return;
    int w = 0, h = 0;
    sdl_.GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect box = PictureBox(w, h);
    sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_.RenderClear(renderer_);
    sdl_.RenderCopy(renderer_, texture_, nullptr, &box);
    sdl_.RenderPresent(renderer_);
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

  SdlLibrary sdl_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  VgaFont font_;
  int fd_;
  bool pollEvents_ = false;
  VgaPicture picture_;
  ShownScreen last_{};
  bool haveLast_ = false;
  bool closed_ = false;
  bool ignoreKeys_ = false;
  bool ignoreMouse_ = false;
  bool controllers_ = false;
  SDL_GameController* controller_ = nullptr;
  std::vector<std::uint8_t> codes_;
};

}  // namespace

bool WindowSystemReachable() {
  return !Env("SDL_VIDEODRIVER").empty() || !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

std::unique_ptr<InteractiveDisplay> OpenSdlWindow(const std::string& title, std::string& error) {
  VgaFont font;
  std::string fontPath;
  if (!LoadVgaFont(font, fontPath, error)) return nullptr;
  SdlLibrary sdl;
  std::string reason;
  if (!LoadSdlLibrary(sdl, reason)) {
    error = "Fenster nicht moeglich: " + reason;
    return nullptr;
  }
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Scaling 720 x 400 to the window in software costs about a millisecond a frame, the same on
  // every machine, and never waits for a GPU driver or its vertical sync; the window's surface
  // is the window system's own, not one emulated through OpenGL. The environment (SDL_RENDER_DRIVER
  // and the like) still chooses otherwise.
  sdl.SetHint(SDL_HINT_RENDER_DRIVER, "software");
  sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("Fenster nicht moeglich: ") + sdl.GetError();
    return nullptr;
  }
  SDL_Window* window = sdl.CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                                        kStartHeight, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? sdl.CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? sdl.CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                      VgaPicture::kWidth, VgaPicture::kHeight)
                                  : nullptr;
  if (texture == nullptr) {
    error = std::string("Fenster nicht moeglich: ") + sdl.GetError();
    if (renderer) sdl.DestroyRenderer(renderer);
    if (window) sdl.DestroyWindow(window);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlWindow>(sdl, window, renderer, texture, font);
}

}  // namespace pc::host

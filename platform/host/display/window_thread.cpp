#include "platform/host/display/window_thread.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/console/keyboard.h"
#include "platform/host/display/sdl_keys.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {

constexpr Uint32 kTexelFormat = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB, as the rasterizer writes

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An OpenGL renderer that a software rasterizer stands behind costs more than SDL's own software
// renderer and has no refresh of a display to wait for.
bool RastersInSoftware(const SdlLibrary& sdl) {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(sdl.GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (name == nullptr) return true;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
}

// The scan lines [first, end) in which two pictures differ (first == end: none).
void ChangedLines(const VgaPicture& before, const VgaPicture& now, int& first, int& end) {
  auto line = [&](const VgaPicture& p, int y) { return p.pixels.data() + static_cast<std::ptrdiff_t>(y) * VgaPicture::kWidth; };
  auto same = [&](int y) { return std::memcmp(line(before, y), line(now, y), VgaPicture::kWidth * 4) == 0; };
  first = 0;
  end = VgaPicture::kHeight;
  while (first < end && same(first)) ++first;
  while (end > first && same(end - 1)) --end;
}

}  // namespace

WindowThread::WindowThread(const SdlLibrary& sdl, WindowSettings settings)
    : sdl_(sdl), settings_(std::move(settings)), title_(settings_.title) {}

bool WindowThread::Start(std::string& error) {
  std::promise<std::string> opened;
  std::future<std::string> result = opened.get_future();
  thread_ = std::thread([this, &opened] { Run(opened); });
  error = result.get();
  if (error.empty()) return true;
  thread_.join();
  return false;
}

void WindowThread::Stop() {
  if (!thread_.joinable()) return;
  WakeWindow(kStop);
  thread_.join();
}

void WindowThread::Show(const DisplayFrame& frame) {
  frames_.Put(frame);
  WakeWindow(kFrame);
}

void WindowThread::SetTitle(const std::string& title) {
  {
    std::lock_guard lock(titleMutex_);
    title_ = title;
  }
  WakeWindow(kTitle);
}

void WindowThread::UseGameController() { WakeWindow(kController); }

std::optional<Ns> WindowThread::LatestRefresh() const {
  std::int64_t at = latestRefresh_.load();
  return at < 0 ? std::nullopt : std::optional<Ns>(Ns{at});
}

void WindowThread::WakeWindow(Wake why) {
  if (!running_) return;
  SDL_Event e{};
  e.type = wakeEvent_;
  e.user.code = why;
  sdl_.PushEvent(&e);
}

void WindowThread::Run(std::promise<std::string>& opened) {
  std::string error;
  if (!Open(error)) {
    Close();
    sdl_.TLSCleanup();
    opened.set_value(error.empty() ? "?" : error);
    return;
  }
  running_ = true;
  opened.set_value("");
  SDL_Event e;
  for (bool stop = false; !stop;) {
    bool got = sdl_.WaitEvent(&e) != 0;  // SDL waits on the window system's own descriptors
    bool frame = false;
    // Everything that came, then the newest frame once; a frame handed over before the stop is
    // still shown.
    for (; got; got = window_ != nullptr && sdl_.PollEvent(&e)) {
      if (e.type == wakeEvent_ && e.user.code == kStop) stop = true;
      else if (e.type == wakeEvent_ && e.user.code == kFrame) frame = true;
      else HandleEvent(e);
    }
    if (frame && window_ != nullptr) Present(false);
  }
  running_ = false;
  Close();
  sdl_.TLSCleanup();  // what SDL kept for this thread (its error text), as a thread of its own would
}

bool WindowThread::Open(std::string& error) {
  sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl_.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("Fenster nicht moeglich: ") + sdl_.GetError();
    return false;
  }
  wakeEvent_ = sdl_.RegisterEvents(1);
  SDL_Rect usable{0, 0, 0, 0};
  int w = 0, h = 0;
  if (sdl_.GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  StartWindowSize(usable.w, usable.h, w, h);
  window_ = sdl_.CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = std::string("Fenster nicht moeglich: ") + sdl_.GetError();
    return false;
  }
  SDL_DisplayMode mode{};
  if (sdl_.GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshHz_ = mode.refresh_rate;
  // A renderer that waits for the display's refresh where there is one in hardware; else SDL's
  // software renderer, which blits the picture into the window system's own surface. The
  // environment (SDL_RENDER_DRIVER) still chooses otherwise.
  bool chosen = !Env("SDL_RENDER_DRIVER").empty();
  if (chosen || Env("SDL_VIDEODRIVER") != "offscreen") {
    renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    if (renderer_ != nullptr && sdl_.GetRendererInfo(renderer_, &info) == 0 && !chosen &&
        std::strncmp(info.name, "opengl", 6) == 0 && RastersInSoftware(sdl_)) {
      sdl_.DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (renderer_ == nullptr) {
    // Without a graphics card's renderer the picture is scaled straight into the window's own
    // surface where it has the rasterizer's layout (0x00RRGGBB), else through SDL's software one.
    SDL_Surface* surface = sdl_.GetWindowSurface(window_);
    useSurface_ = surface != nullptr && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                  surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
    if (!useSurface_) renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr && !useSurface_) {
    error = std::string("Fenster nicht moeglich: ") + sdl_.GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (renderer_ != nullptr) sdl_.GetRendererInfo(renderer_, &info);
  software_ = useSurface_ || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  vsync_ = !software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;  // SDL's own never waits
  sdl_.StartTextInput();
  return useSurface_ || FitTexture();
}

void WindowThread::Close() {
  if (controller_ != nullptr) sdl_.GameControllerClose(controller_);
  controller_ = nullptr;
  if (texture_ != nullptr) sdl_.DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl_.DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    sdl_.StopTextInput();
    sdl_.DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (controllers_) sdl_.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  sdl_.QuitSubSystem(SDL_INIT_VIDEO);
}

// A streaming texture of the picture's size in the window as it is now, black around it.
bool WindowThread::FitTexture() {
  int w = 0, h = 0;
  sdl_.GetRendererOutputSize(renderer_, &w, &h);
  if (texture_ != nullptr && w == outputW_ && h == outputH_) return true;
  outputW_ = w;
  outputH_ = h;
  PictureBox box = FitPicture(w, h);
  if (texture_ != nullptr) sdl_.DestroyTexture(texture_);
  texture_ = sdl_.CreateTexture(renderer_, kTexelFormat, SDL_TEXTUREACCESS_STREAMING, box.width, box.height);
  scaler_.Configure(box);
  barsDirty_ = true;
  return texture_ != nullptr;
}

void WindowThread::Present(bool again) {
  const HandedFrame* frame = again ? nullptr : frames_.Take();
  if (frame == nullptr && !(again && haveFrame_)) return;
  int first = 0, end = VgaPicture::kHeight;
  if (frame != nullptr) {
    std::swap(picture_, previous_);
    Rasterize(frame->video, frame->registers, settings_.font, frame->number, picture_);
    if (haveFrame_) ChangedLines(previous_, picture_, first, end);
    haveFrame_ = true;
  }
  if (!(useSurface_ ? DrawToSurface(first, end) : DrawToRenderer())) return;
  if (frame == nullptr || settings_.clock == nullptr) return;
  Ns presented = settings_.clock->NowNs();
  if (vsync_) latestRefresh_ = presented.count();
  if (settings_.log != nullptr)
    settings_.log->Write({frame->number, frame->takenAt, presented, ScrollOffsetOf(frame->registers)});
}

bool WindowThread::DrawToSurface(int first, int end) {
  SDL_Surface* surface = sdl_.GetWindowSurface(window_);  // made anew after a resize
  if (surface == nullptr) return false;
  if (surface->w != outputW_ || surface->h != outputH_) {
    outputW_ = surface->w;
    outputH_ = surface->h;
    scaler_.Configure(FitPicture(outputW_, outputH_));
    barsDirty_ = true;
  }
  if (barsDirty_) {
    sdl_.FillRect(surface, nullptr, 0);
    first = 0;
    end = VgaPicture::kHeight;
  }
  const PictureBox& box = scaler_.box();
  int pitch = surface->pitch / 4;
  auto* origin = static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(box.y) * pitch + box.x;
  if (barsDirty_) scaler_.ScaleLines(picture_.pixels.data(), first, end, origin, pitch);
  else scaler_.ScaleChanges(previous_.pixels.data(), picture_.pixels.data(), first, end, origin, pitch, shift_);
  if (barsDirty_) {
    barsDirty_ = false;
    return sdl_.UpdateWindowSurface(window_) == 0;
  }
  int rowFirst = 0, rowEnd = 0;
  scaler_.RowsOf(first, end, rowFirst, rowEnd);
  if (rowEnd <= rowFirst) return false;
  SDL_Rect changed{box.x, box.y + rowFirst, box.width, rowEnd - rowFirst};
  return sdl_.UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

bool WindowThread::DrawToRenderer() {
  bool resized = !FitTexture();
  if (texture_ == nullptr || resized) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl_.LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  scaler_.Scale(picture_.pixels.data(), static_cast<std::uint32_t*>(pixels), pitch / 4);
  sdl_.UnlockTexture(texture_);
  const PictureBox& box = scaler_.box();
  SDL_Rect target{box.x, box.y, box.width, box.height};
  // SDL's software renderer draws into the window's own surface, which keeps the black bars; a
  // renderer of the graphics card starts each frame afresh.
  if (barsDirty_ || !software_) {
    sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_.RenderClear(renderer_);
    barsDirty_ = false;
  }
  sdl_.RenderCopy(renderer_, texture_, nullptr, &target);
  sdl_.RenderPresent(renderer_);
  return true;
}

void WindowThread::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: input_.Push({WindowInput::Kind::kClosed}); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) input_.Push({WindowInput::Kind::kClosed});
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        barsDirty_ = true;
        Present(true);
      }
      break;
    case SDL_KEYDOWN: HandleKey(e.key); break;
    case SDL_TEXTINPUT:
      if (!textTaken_)
        for (char c : Utf8ToCp437(e.text.text)) input_.Push({WindowInput::Kind::kCode, static_cast<std::uint8_t>(c)});
      textTaken_ = false;
      break;
    case SDL_MOUSEWHEEL:
      input_.Push({WindowInput::Kind::kWheel, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y});
      break;
    case SDL_MOUSEMOTION: Point(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button >= 0) input_.Push({WindowInput::Kind::kButton, button, e.type == SDL_MOUSEBUTTONDOWN});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleController(e); break;
    default:
      if (e.type == wakeEvent_ && e.user.code == kTitle) {
        std::lock_guard lock(titleMutex_);
        sdl_.SetWindowTitle(window_, title_.c_str());
      } else if (e.type == wakeEvent_ && e.user.code == kController && !controllers_) {
        controllers_ = sdl_.InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;  // each one comes as "added"
      }
      break;
  }
}

void WindowThread::HandleKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  Uint16 mod = key.keysym.mod;
  // Alt-Enter and F11 are the window's own: full screen and back.
  if ((sym == SDLK_RETURN && (mod & KMOD_ALT)) || sym == SDLK_F11) {
    if (!key.repeat) ToggleFullScreen();
    textTaken_ = true;
    return;
  }
  // Ctrl-C in the window ends the program as it does on the terminal (an interrupt).
  if (sym == SDLK_c && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    ::kill(::getpid(), SIGINT);
    return;
  }
  std::vector<std::uint8_t> codes;
  // A key that makes its codes here types no text as well (Alt or Ctrl with a letter).
  if (SdlKeyCodes(sym, mod, codes)) textTaken_ = true;
  for (std::uint8_t c : codes) input_.Push({WindowInput::Kind::kCode, c});
}

void WindowThread::ToggleFullScreen() {
  bool full = (sdl_.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_.SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  barsDirty_ = true;
}

// The pointer's place in the picture, as a fraction of its width and height.
void WindowThread::Point(int x, int y) {
  int w = 0, h = 0;
  sdl_.GetWindowSize(window_, &w, &h);
  PictureBox box = FitPicture(w, h);
  if (box.width < 2 || box.height < 2) return;
  input_.Push({WindowInput::Kind::kPoint, std::clamp(x - box.x, 0, box.width - 1), box.width - 1,
               std::clamp(y - box.y, 0, box.height - 1), box.height - 1});
}

// The first game controller's left stick is stick A, its right stick stick B; buttons A and B
// are A1 and A2, X and Y are B1 and B2.
void WindowThread::HandleController(const SDL_Event& e) {
  if (!controllers_) return;
  auto send = [this](int stick) {
    WindowInput in{WindowInput::Kind::kStick, stick};
    in.stick = sticks_[stick];
    input_.Push(in);
  };
  if (e.type == SDL_CONTROLLERDEVICEADDED && controller_ == nullptr) {
    controller_ = sdl_.GameControllerOpen(e.cdevice.which);
    if (controller_ != nullptr) {
      sticks_[0] = sticks_[1] = {true, 0, 0, false, false};
      send(0);
      send(1);
    }
    return;
  }
  if (controller_ == nullptr || e.cdevice.which != sdl_.JoystickInstanceID(sdl_.GameControllerGetJoystick(controller_)))
    return;
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    sdl_.GameControllerClose(controller_);
    controller_ = nullptr;
    sticks_[0] = sticks_[1] = {};
    send(0);
    send(1);
    return;
  }
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    int axis = e.caxis.axis;
    if (axis > SDL_CONTROLLER_AXIS_RIGHTY) return;
    StickInput& s = sticks_[axis / 2];
    (axis % 2 == 0 ? s.x : s.y) = e.caxis.value;
    send(axis / 2);
    return;
  }
  int button = e.cbutton.button;
  if (button > SDL_CONTROLLER_BUTTON_Y) return;
  StickInput& s = sticks_[button / 2];
  (button % 2 == 0 ? s.button1 : s.button2) = e.type == SDL_CONTROLLERBUTTONDOWN;
  send(button / 2);
}

}  // namespace pc::host

#pragma once
// The window on a thread of its own, which makes every SDL call of the window: it opens the
// window, takes its events and presents the frames the program hands over, waiting for the
// display's refresh where the window system offers it (vsync) without holding up the program.
// Each frame is rasterized there and scaled sharply (sharp_scale.h) straight into a streaming
// texture of the picture's size: one copy, and only for frames that changed. Alt-Enter and F11
// switch between window and full screen and do not reach the program.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/devices/vga_font.h"
#include "platform/devices/vga_raster.h"
#include "platform/host/display/frame_handoff.h"
#include "platform/host/display/frame_log.h"
#include "platform/host/display/sdl_library.h"
#include "platform/host/display/sharp_scale.h"
#include "platform/host/display/window_input.h"
#include "platform/machine/clock.h"

namespace pc::host {

struct WindowSettings {
  std::string title;
  VgaFont font;
  const Clock* clock = nullptr;  // for the frame log's moments
  FrameLog* log = nullptr;       // none: no log
};

class WindowThread {
public:
  WindowThread(const SdlLibrary& sdl, WindowSettings settings);
  ~WindowThread() { Stop(); }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // Opens the window on the thread and waits until it is open; false with the reason in error.
  bool Start(std::string& error);
  // Ends the thread, which closes the window.
  void Stop();

  // --- from the program's thread; none of them waits for the window ---
  void Show(const DisplayFrame& frame);
  void SetTitle(const std::string& title);
  void UseGameController();
  WindowInputQueue& input() { return input_; }
  // The window presents on the display's refresh (vsync); its rate, in hertz.
  bool SyncsToRefresh() const { return vsync_; }
  int RefreshHz() const { return refreshHz_; }
  // The moment the latest frame reached the display, when presenting waits for its refresh.
  std::optional<Ns> LatestRefresh() const;

private:
  enum Wake : Sint32 { kFrame = 1, kTitle, kController, kStop };
  void Run(std::promise<std::string>& opened);
  bool Open(std::string& error);
  void Close();
  void WakeWindow(Wake why);
  void HandleEvent(const SDL_Event& e);
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleController(const SDL_Event& e);
  void ToggleFullScreen();
  void Point(int x, int y);
  // Draws the newest frame, or the last one again (exposed, resized), and presents it.
  void Present(bool again);
  // Scan lines [first, end) of the picture into the window's own surface, and only those rows
  // to the window system; false when nothing was shown.
  bool DrawToSurface(int first, int end);
  // The whole picture through the renderer (a graphics card's, or SDL's software one).
  bool DrawToRenderer();
  bool FitTexture();

  SdlLibrary sdl_;
  WindowSettings settings_;
  WindowInputQueue input_;
  FrameHandoff frames_;
  std::thread thread_;
  Uint32 wakeEvent_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> vsync_{false};
  std::atomic<int> refreshHz_{60};
  std::atomic<std::int64_t> latestRefresh_{-1};
  std::mutex titleMutex_;
  std::string title_;

  // Window thread only.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool software_ = true;
  bool useSurface_ = false;  // no renderer: the picture goes straight into the window's surface
  bool barsDirty_ = true;
  bool textTaken_ = false;
  bool haveFrame_ = false;
  bool controllers_ = false;
  SDL_GameController* controller_ = nullptr;
  StickInput sticks_[2]{};
  int outputW_ = 0, outputH_ = 0;
  SharpScaler scaler_;
  VgaPicture picture_;
  VgaPicture previous_;  // what the window shows, to draw only the scan lines that changed
  int shift_ = 0;        // how far the picture moved last
};

}  // namespace pc::host

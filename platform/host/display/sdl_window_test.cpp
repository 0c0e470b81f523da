// The window on SDL's offscreen driver, its keys, and the package font it draws with.
#include "platform/host/display/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <stdlib.h>

#include <fstream>
#include <functional>

#include "platform/bios/mouse_services.h"
#include "platform/host/display/console_font.h"
#include "platform/host/display/frame_log.h"
#include "platform/host/display/sdl_keys.h"
#include "platform/host/display/sdl_library.h"
#include "platform/machine/machine.h"

namespace pc::host {
namespace {

TEST(ConsoleFont, PackageFontHasThePcGlyphsInCp437Order) {
  VgaFont font;
  std::string error;
  for (const ConsoleFontFile& file : kVgaFonts) {
    if (access(file.path, R_OK) != 0) continue;  // the second choice need not be installed
    ASSERT_TRUE(LoadConsoleFont(file.path, font, error)) << error;
    for (int s = 0; s < 16; ++s) EXPECT_EQ(font.Row(0xDB, s), 0xFF) << file.path << " " << s;  // full block
    EXPECT_EQ(font.Row(0xDF, 0), 0xFF) << file.path;  // upper half block
    EXPECT_EQ(font.Row(0xDF, 15), 0x00) << file.path;
    int line = 0;  // the horizontal line reaches both edges of the cell on one scan line
    for (int s = 0; s < 16; ++s) line += font.Row(0xC4, s) == 0xFF;
    EXPECT_EQ(line, 1) << file.path;
    EXPECT_EQ(font.Row(' ', 8), 0x00) << file.path;
    EXPECT_NE(font.Row('A', 8), 0x00) << file.path;
    EXPECT_NE(font.Row(0x81, 10), 0x00) << file.path;  // u with diaeresis
    for (int code : {0x07, 0x0E, 0x01, 0x0F, 0xFB}) {   // bullet, notes, face, sun, root
      int dots = 0;
      for (int s = 0; s < 16; ++s) dots |= font.Row(static_cast<std::uint8_t>(code), s);
      EXPECT_NE(dots, 0) << file.path << " has no glyph for " << code;
    }
    for (int s = 0; s < 16; ++s) EXPECT_EQ(font.Row(0x00, s), 0x00) << file.path;  // NUL shows nothing
  }
  std::string loaded;
  ASSERT_TRUE(LoadVgaFont(font, loaded, error)) << error;
  EXPECT_STREQ(loaded.c_str(), kVgaFonts[0].path);
  EXPECT_FALSE(LoadConsoleFont("/nonexistent.psf.gz", font, error));
}

// Without SDL installed the window cannot open and says why; the speaker is silent.
TEST(SdlLibrary, AMissingLibraryIsAReasonNotACrash) {
  SdlLibrary sdl;
  std::string error;
  EXPECT_FALSE(LoadSdlLibrary(sdl, error, "libSDL2-missing.so.0"));
  EXPECT_EQ(error.rfind("SDL2 nicht ladbar: ", 0), 0u) << error;
  ASSERT_TRUE(LoadSdlLibrary(sdl, error)) << error;
  EXPECT_NE(sdl.PollEvent, nullptr);
  EXPECT_NE(sdl.WaitEvent, nullptr);
}

TEST(SdlKeys, ExtendedKeysAltAndCtrlLettersAndPlainKeys) {
  struct Case { int key; unsigned mod; std::vector<std::uint8_t> codes; };
  const Case cases[] = {
      {SDLK_UP, 0, {0, scan::kUp}},          {SDLK_PAGEDOWN, 0, {0, scan::kPgDn}},
      {SDLK_F5, 0, {0, scan::kF5}},          {SDLK_x, KMOD_LALT, {0, scan::kAltX}},
      {SDLK_c, KMOD_LCTRL, {3}},             {SDLK_RETURN, 0, {key::kEnter}},
      {SDLK_ESCAPE, 0, {key::kEsc}},         {SDLK_TAB, KMOD_LSHIFT, {0, scan::kShiftTab}},
      {SDLK_KP_9, 0, {0, scan::kPgUp}},      {SDLK_KP_9, KMOD_NUM, {}},
      {SDLK_a, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    EXPECT_EQ(SdlKeyCodes(c.key, c.mod, out), !c.codes.empty()) << c.key;
    EXPECT_EQ(out, c.codes) << c.key;
  }
}

// The window runs on a thread of its own: a machine on the real clock waits for what it hands
// over, with a generous time-out.
struct WindowFixture {
  WindowFixture() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<InteractiveDisplay> window = OpenSdlWindow({"test"}, m.clock(), error);
    if (!window) return;
    shown = window.get();
    m.SetDisplay(std::move(window));
    m.AddSource(shown);
  }
  ~WindowFixture() {
    if (shown) m.RemoveSource(shown);
  }
  bool WaitFor(const std::function<bool()>& done) { return m.WaitFor(10000, done); }

  Machine m{std::make_unique<RealClock>()};
  std::string error;
  InteractiveDisplay* shown = nullptr;
};

TEST(SdlWindow, DrawsFramesGivesTheWheelAndClosingTypesAltXAsTheLastKey) {
  WindowFixture f;
  ASSERT_NE(f.shown, nullptr) << f.error;
  EXPECT_TRUE(WindowSystemReachable());
  f.m.keyboard.AddSource(f.shown);
  f.m.RenderNow();
  EXPECT_FALSE(f.shown->Exhausted());
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  f.m.wheel.Want();
  SDL_PushEvent(&wheel);
  int turned = 0;
  EXPECT_TRUE(f.WaitFor([&] { return (turned += f.m.wheel.Take()) == -2; }));
  // Alt-Enter and F11 are the window's: they switch to full screen and back, and type nothing.
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_F11}) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = key;
    press.key.keysym.mod = key == SDLK_RETURN ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&press);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(f.m.keyboard.ReadKey(), 0);
  EXPECT_EQ(f.m.keyboard.ReadKey(), scan::kAltX);
  EXPECT_TRUE(f.shown->Exhausted());
  EXPECT_TRUE(f.m.keyboard.NoMoreKeys());
  f.m.RenderNow(true);  // a frame after the window went is kept, not drawn
  f.m.keyboard.RemoveSource(f.shown);
}

// The window presents each frame handed over and logs it: number, moments, scroll offset.
TEST(SdlWindow, PresentsTheFramesItIsGivenAndLogsThem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string path = ::testing::TempDir() + "window-frames.log";
  Machine m{std::make_unique<RealClock>()};
  std::string error;
  std::unique_ptr<InteractiveDisplay> window = OpenSdlWindow({"test", path}, m.clock(), error);
  ASSERT_NE(window, nullptr) << error;
  m.SetDisplay(std::move(window));
  for (int row = 0; row < 24; ++row) m.console.Write("Zeile um Zeile\r\n");  // a shift shows
  for (int i = 1; i <= 5; ++i) {
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x08 | i << 8));  // preset row scan i
    m.WaitUntil(m.vga.FrameEnd(m.vga.FrameShown() + 2) + NsFromMs(20));
  }
  m.display()->Close();
  std::ifstream log(path);
  std::vector<FrameStamp> stamps;
  FrameStamp s;
  while (log >> s.number) {
    std::int64_t modelled = 0, presented = 0;
    log >> modelled >> presented >> s.scroll.y >> s.scroll.x;
    s.modelled = Ns{modelled * 1000};
    s.presented = Ns{presented * 1000};
    stamps.push_back(s);
  }
  ASSERT_EQ(stamps.size(), 6u);  // the first screen and one for each change
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    EXPECT_GT(stamps[i].number, stamps[i - 1].number);
    EXPECT_GE(stamps[i].presented, stamps[i].modelled);
    EXPECT_EQ(stamps[i].scroll.y, static_cast<int>(i));
  }
}

// The pointer's height in the picture spans the driver's vertical range; the buttons.
TEST(SdlWindow, ThePointerAndButtonsAreTheMouse) {
  WindowFixture f;
  ASSERT_NE(f.shown, nullptr) << f.error;
  EXPECT_TRUE(f.shown->HasMouse());
  f.m.mouse.SetPresent(true);
  MouseReset(f.m);
  MouseSetVerticalRange(f.m, 0, 200);
  // The window starts at 1067 x 800, the picture filling it.
  const struct { int y; int position; } places[] = {{0, 0}, {400, 100}, {799, 200}, {5000, 200}};
  for (const auto& p : places) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = p.y;
    SDL_PushEvent(&motion);
    EXPECT_TRUE(f.WaitFor([&] { return MouseReadPosition(f.m).y == p.position; })) << p.y;
  }
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&press);
  EXPECT_TRUE(f.WaitFor([&] { return MouseReadPosition(f.m).buttons == 2; }));
}

}  // namespace
}  // namespace pc::host

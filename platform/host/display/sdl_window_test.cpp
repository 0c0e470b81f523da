// The window on SDL's offscreen driver, its keys, and the package font it draws with.
#include "platform/host/display/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <stdlib.h>

#include "platform/bios/mouse_services.h"
#include "platform/host/display/console_font.h"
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
  EXPECT_NE(sdl.GetWindowWMInfo, nullptr);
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

TEST(SdlWindow, DrawsFramesGivesTheWheelAndClosingTypesAltXAsTheLastKey) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  std::unique_ptr<InteractiveDisplay> window = OpenSdlWindow("test", error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_TRUE(WindowSystemReachable());
  auto m = MakeTestMachine();
  InteractiveDisplay* shown = window.get();
  m->SetDisplay(std::move(window));
  m->AddSource(shown);
  m->keyboard.AddSource(shown);
  m->RenderNow();
  EXPECT_FALSE(shown->Exhausted());
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  SDL_PushEvent(&wheel);
  m->Poll();
  EXPECT_EQ(m->wheel.Take(), 0);  // nobody asked for the wheel
  m->wheel.Want();
  SDL_PushEvent(&wheel);
  m->Poll();
  EXPECT_EQ(m->wheel.Take(), -2);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(m->keyboard.ReadKey(), 0);
  EXPECT_EQ(m->keyboard.ReadKey(), scan::kAltX);
  EXPECT_TRUE(shown->Exhausted());
  EXPECT_TRUE(m->keyboard.NoMoreKeys());
  m->RenderNow(true);  // a frame after the window went is kept, not drawn
  m->RemoveSource(shown);
  m->keyboard.RemoveSource(shown);
}

// The pointer's height in the picture spans the driver's vertical range; the buttons.
TEST(SdlWindow, ThePointerAndButtonsAreTheMouse) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  std::unique_ptr<InteractiveDisplay> window = OpenSdlWindow("test", error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_TRUE(window->HasMouse());
  auto m = MakeTestMachine();
  InteractiveDisplay* shown = window.get();
  m->SetDisplay(std::move(window));
  m->AddSource(shown);
  m->mouse.SetPresent(true);
  MouseReset(*m);
  MouseSetVerticalRange(*m, 0, 200);
  const struct { int y; int position; } places[] = {{0, 0}, {360, 100}, {719, 200}, {5000, 200}};
  for (const auto& p : places) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 480;
    motion.motion.y = p.y;
    SDL_PushEvent(&motion);
    m->Poll();
    EXPECT_EQ(MouseReadPosition(*m).y, p.position) << p.y;
  }
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&press);
  m->Poll();
  EXPECT_EQ(MouseReadPosition(*m).buttons, 2);
  m->RemoveSource(shown);
}

}  // namespace
}  // namespace pc::host

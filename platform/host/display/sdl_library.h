#pragma once
// SDL2, loaded when the window opens or the speaker sounds its first tone, not linked: a program
// that shows no window and sounds no tone loads none of SDL's libraries (the window systems, the
// sound servers, their codecs), which would otherwise be most of its start-up. The functions the
// host calls are looked up by name into a table whose types come from SDL's headers.
#include <SDL.h>

#include <string>

namespace pc::host {

// The SDL functions the window and the sound use.
#define PC_SDL_FUNCTIONS(F)                                                                                 \
  F(SetHint) F(GetError) F(InitSubSystem) F(QuitSubSystem) F(CreateWindow) F(DestroyWindow)                 \
  F(CreateRenderer) F(DestroyRenderer) F(GetRendererOutputSize) F(SetRenderDrawColor) F(RenderClear)        \
  F(RenderCopy) F(RenderPresent) F(CreateTexture) F(DestroyTexture) F(PollEvent) F(StartTextInput)          \
  F(StopTextInput) F(OpenAudioDevice) F(CloseAudioDevice) F(PauseAudioDevice) F(GetWindowSize)              \
  F(GameControllerOpen) F(GameControllerClose) F(GameControllerGetJoystick) F(JoystickInstanceID)           \
  F(LockTexture) F(UnlockTexture) F(WaitEvent) F(PushEvent) F(RegisterEvents) F(SetWindowTitle)             \
  F(SetWindowFullscreen) F(GetWindowFlags) F(GetDisplayUsableBounds) F(GetCurrentDisplayMode)               \
  F(GetRendererInfo) F(GL_GetProcAddress) F(GetWindowSurface) F(UpdateWindowSurface)                        \
  F(UpdateWindowSurfaceRects) F(FillRect) F(TLSCleanup)

struct SdlLibrary {
#define PC_SDL_FIELD(name) decltype(&SDL_##name) name = nullptr;
  PC_SDL_FUNCTIONS(PC_SDL_FIELD)
#undef PC_SDL_FIELD
};

// The shared object of SDL2 as the dynamic loader names it.
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Loads the library (once per process; a second load finds it loaded) and fills sdl; false with
// the reason in error when it is not installed or lacks a function. The library stays loaded to
// the end of the process: its threads and exit handlers may outlive the window.
bool LoadSdlLibrary(SdlLibrary& sdl, std::string& error, const char* name = kSdlLibraryName);

}  // namespace pc::host

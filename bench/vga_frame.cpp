// The rasterizer's cost per frame: 700 frames (ten seconds at 70.08 frames a second) of a full
// 160-column text screen with the split, moving by one scan line or one dot each frame, beside the
// least any frame costs (writing its 720x400 pixels once, a memcpy). Then the same frames through
// the window on SDL's offscreen driver with its software renderer (rasterizer, sharp scaling into
// the texture, present, on the window's thread), handed over at 70.08 frames a second on the
// real clock. CPU time of the process; the share of a core is at 70.08 frames a second.
//
//   bench_vga_frame [FRAMES]     (default 700)
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/devices/vga_raster.h"
#include "platform/host/display/console_font.h"
#include "platform/host/display/sdl_window.h"
#include "platform/machine/machine.h"

namespace {

double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FillText(pc::VideoMemory& video) {
  const char* words = "Der schnelle braune Fuchs springt ueber den faulen Hund. \xC4\xC4\xB3\xDB ";
  std::size_t n = std::strlen(words);
  for (std::size_t cell = 0; cell < 160 * 27; ++cell) {
    video.bytes[cell * 2] = static_cast<std::uint8_t>(words[cell % n]);
    video.bytes[cell * 2 + 1] = cell < 160 ? 0x70 : 0x1E;
  }
}

pc::DisplayRegisters Moving(int frame) {
  pc::DisplayRegisters r;
  r.offset = 80;
  r.lineCompare = 384;
  r.startAddress = static_cast<std::uint16_t>(160 + frame % 40);
  r.presetRowScan = static_cast<std::uint8_t>(frame % 16);
  r.pelPanning = static_cast<std::uint8_t>(frame % 9);
  r.splitIgnoresPanning = true;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 700;
  pc::VgaFont font;
  std::string error;
  std::string fontPath;
  if (!pc::host::LoadVgaFont(font, fontPath, error)) std::fprintf(stderr, "%s (blank glyphs)\n", error.c_str());
  pc::VideoMemory video;
  FillText(video);
  pc::VgaPicture picture, copy;

  double t0 = Cpu();
  for (int f = 0; f < frames; ++f) pc::Rasterize(video, Moving(f), font, f, picture);
  double raster = (Cpu() - t0) / frames;

  t0 = Cpu();
  for (int f = 0; f < frames; ++f) {
    std::memcpy(copy.pixels.data(), picture.pixels.data(), picture.pixels.size() * 4);
    copy.pixels[static_cast<std::size_t>(f) % copy.pixels.size()] ^= 1;  // keep the copy alive
  }
  double peer = (Cpu() - t0) / frames;

  std::printf("rasterizer:        %.3f ms a frame, %.1f %% of a core at 70.08 frames/s\n", raster * 1e3,
              raster * 70.08 * 100);
  std::printf("peer (memcpy):     %.3f ms a frame; rasterizer / peer = %.1f\n", peer * 1e3, raster / peer);

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  pc::RealClock clock;
  auto window = pc::host::OpenSdlWindow({"bench"}, clock, error);
  if (!window) {
    std::printf("window: %s\n", error.c_str());
    return 0;
  }
  auto machine = pc::MakeTestMachine();
  FillText(machine->video);
  pc::ShownScreen screen = pc::ScanOut(machine->video, Moving(0));
  t0 = Cpu();
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (int f = 0; f < frames; ++f) {
    pc::DisplayRegisters r = Moving(f);
    window->Render(pc::DisplayFrame{screen, machine->video, r, f});
    due.tv_nsec += 14269406;  // 1/70.08 s
    if (due.tv_nsec >= 1000000000L) {
      due.tv_nsec -= 1000000000L;
      ++due.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
  }
  double shown = (Cpu() - t0) / frames;
  std::printf("window (software): %.3f ms a frame, %.1f %% of a core at 70.08 frames/s; window / rasterizer = %.1f\n",
              shown * 1e3, shown * 70.08 * 100, shown / raster);
  window->Close();
  return 0;
}

// The ANSI console's SGR: what the far end sets of colours and attributes, made into the PC's
// attribute byte. Colours it has not set are the screen console's current ones.
#include <algorithm>

#include "platform/console/ansi_console.h"
#include "platform/console/pc_colours.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

// SGR colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr std::int8_t AnsiToPc(int n) { return static_cast<std::int8_t>(kPcAnsiColour[n]); }

struct Rgb { int r, g, b; };
// The sixteen colours of the PC's text mode, by PC colour number.
constexpr Rgb kPcPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

// The PC colour among the first `count` that is nearest to an RGB value.
std::int8_t NearestPcColour(Rgb c, int count) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    long dr = c.r - kPcPalette[i].r, dg = c.g - kPcPalette[i].g, db = c.b - kPcPalette[i].b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) { best = i; bestDistance = d; }
  }
  return static_cast<std::int8_t>(best);
}

// One of the 256 indexed colours of modern terminals as RGB.
Rgb IndexedColour(int n) {
  static constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
  if (n < 16) {
    int pc = AnsiToPc(n & 7);
    return n >= 8 ? kPcPalette[pc | 8] : kPcPalette[pc];
  }
  if (n < 232) {
    n -= 16;
    return {kCube[n / 36], kCube[(n / 6) % 6], kCube[n % 6]};
  }
  int grey = 8 + 10 * (n - 232);
  return {grey, grey, grey};
}

}  // namespace

int AnsiConsole::ExtendedColor(const CsiSequence& csi, int i, std::int8_t& colour, int count) {
  int mode = csi.Raw(i + 1);
  if (mode == 5) {
    colour = NearestPcColour(IndexedColour(std::min(csi.Raw(i + 2), 255)), count);
    return i + 3;
  }
  if (mode == 2) {
    auto at = [&](int k) { return std::min(csi.Raw(i + k), 255); };
    colour = NearestPcColour({at(2), at(3), at(4)}, count);
    return i + 5;
  }
  return i + 2;
}

void AnsiConsole::SelectRendition(const CsiSequence& csi) {
  int count = std::max(csi.paramCount, 1);
  for (int i = 0; i < count;) {
    int p = csi.Raw(i);
    Rendition& r = rendition_;
    if (p == 38 || p == 48) {
      i = ExtendedColor(csi, i, p == 38 ? r.fore : r.back, p == 38 ? 16 : 8);
      continue;
    }
    if (p >= 30 && p <= 37) {
      r.fore = AnsiToPc(p - 30);
    } else if (p >= 40 && p <= 47) {
      r.back = AnsiToPc(p - 40);
    } else if (p >= 90 && p <= 97) {
      r.fore = static_cast<std::int8_t>(AnsiToPc(p - 90) | 8);
    } else if (p >= 100 && p <= 107) {
      r.back = AnsiToPc(p - 100);
    } else {
      switch (p) {
        case 0: r = Rendition{}; break;
        case 1: r.bold = true; break;
        case 2: case 22: r.bold = false; break;
        case 5: case 6: r.blink = true; break;
        case 25: r.blink = false; break;
        case 7: r.reverse = true; break;
        case 27: r.reverse = false; break;
        case 8: r.conceal = true; break;
        case 28: r.conceal = false; break;
        case 39: r.fore = kConsoleColour; break;
        case 49: r.back = kConsoleColour; break;
        default: break;  // underline, italics, fonts and the rest have no cell form here
      }
    }
    ++i;
  }
}

std::uint8_t AnsiConsole::attribute() const {
  const Rendition& r = rendition_;
  std::uint8_t consoleAttr = machine_.console.textAttr();
  int fore = (r.fore == kConsoleColour ? consoleAttr & 0x0F : r.fore) | (r.bold ? 8 : 0);
  int back = (r.back == kConsoleColour ? consoleAttr >> 4 : r.back) & 7;
  if (r.reverse) {
    int swapped = fore & 7;
    fore = back | (fore & 8);
    back = swapped;
  }
  if (r.conceal) fore = back;
  return static_cast<std::uint8_t>((r.blink ? 0x80 : 0) | (back << 4) | fore);
}

}  // namespace pc

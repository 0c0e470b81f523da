// A small program on the platform to try the console and the terminal bridge by hand (in tmux)
// and from program tests:
//   console_probe keys         shows every key's codes until Esc
//   console_probe line         reads one line and shows it
//   console_probe wait         says "wartet" on standard error, then waits for one key
//   console_probe echo         writes a coloured line to standard output
//   console_probe flood [N]    writes N bytes (default 1 MB) of ANSI text to standard output
//   console_probe sound        rings the bell, then sounds 440 Hz for half a second
//   console_probe throw        says "wirft" on the screen, then throws an exception nobody
//                              catches once a key comes
//   console_probe split        a 160-column screen scrolling up by scan lines over a still status
//                              line below a split, with a one-line marker cursor, until Esc
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/bios/video_services.h"
#include "platform/host/start/program_main.h"
#include "platform/machine/machine.h"

namespace {

void ShowBanner(pc::Machine& m) {
  m.console.ClrScr();
  m.console.SetTextColor(14);
  m.console.WriteLine("\xC9\xCD\xCD Konsolen-Probe \xCD\xCD\xBB  Gr\x81\xE1" "e \x84\x94\x81 \xB0\xB1\xB2\xDB");
  for (int c = 0; c < 16; ++c) {
    m.console.SetTextColor(c);
    m.console.SetBackground(c < 8 ? 7 - c : 0);
    m.console.Write(std::string(" ").append(std::to_string(c)).append(" "));
  }
  m.console.SetBackground(0);
  m.console.SetTextColor(7);
  m.console.WriteLine("");
  m.standardOutput.Write("\x1b[1;32mANSI gr\x81n\x1b[0m \x1b[44;37m blau \x1b[0m\r\n");
}

void Keys(pc::Machine& m) {
  ShowBanner(m);
  m.console.WriteLine("Tasten (Esc beendet):");
  long count = 0;
  for (;;) {
    std::uint8_t k = m.keyboard.ReadKey();
    ++count;
    if (k == 0) {
      m.console.Write("[0 " + std::to_string(m.keyboard.ReadKey()) + "] ");
      continue;
    }
    m.console.Write(std::string("[").append(std::to_string(k)).append(" "));
    m.console.Write(std::string(1, static_cast<char>(k >= 32 ? k : '.')) + "] ");
    if (k == 27) break;
  }
  m.console.WriteLine("");
  m.console.WriteLine("Ende nach " + std::to_string(count) + " Tasten.");
}

void Line(pc::Machine& m) {
  ShowBanner(m);
  m.console.Write("Eingabe: ");
  pc::Str255 line = m.console.ReadLine();
  m.console.WriteLine("Gelesen: [" + line.str() + "]");
}

void Flood(pc::Machine& m, long bytes) {
  std::string chunk;
  for (int i = 0; chunk.size() < 4000; ++i) {
    chunk += "\x1b[" + std::to_string(i % 24 + 1) + ";1H\x1b[1;3" + std::to_string(i % 8) + "m";
    chunk += "Zeile " + std::to_string(i) + " \xB0\xB1\xB2 mit Farbe\x1b[0m\x1b[K\r\n";
  }
  pc::Ms start = m.Now();
  for (long written = 0; written < bytes; written += static_cast<long>(chunk.size())) {
    m.standardOutput.Write(chunk);
    m.keyboard.KeyPressed();  // a poll point, where frames are drawn
  }
  m.RenderNow();
  std::fprintf(stderr, "flood: %ld Bytes in %lld ms\n", bytes, static_cast<long long>(m.Now() - start));
}

// The VGA as a smooth-scrolling viewer programs it: 160 columns, the window from memory row 1,
// the split at scan line 384 with the status line in memory row 0.
void Split(pc::Machine& m) {
  m.bda.Write16(pc::bda::kColumns, 160);
  m.bda.Write8(pc::bda::kRowsMinus1, 40);
  for (int row = 0; row < 41; ++row) {
    std::string text = row == 0 ? " Statuszeile: Esc beendet" : "Zeile " + std::to_string(row) + " \xB3\xC4\xC4\xDB";
    for (int col = 0; col < 160; ++col)
      m.screen.Set(col, row, col < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(col)]) : ' ',
                   row == 0 ? 0x70 : 0x1E);
  }
  m.bus.Out16(0x3D4, 0x5013);  // offset: 160 columns
  m.bus.Out16(0x3D4, 0x8018);  // line compare 384
  m.bus.Out8(0x3D4, 0x07);
  m.bus.Out8(0x3D5, static_cast<std::uint8_t>(m.bus.In8(0x3D5) | 0x10));
  m.bus.Out8(0x3D4, 0x09);
  m.bus.Out8(0x3D5, static_cast<std::uint8_t>(m.bus.In8(0x3D5) & ~0x40));
  for (int fine = 0;; fine = (fine + 1) % (16 * 15)) {
    while ((m.bus.In8(0x3DA) & 0x08) == 0) {}
    while ((m.bus.In8(0x3DA) & 0x08) != 0) {}
    int start = 160 + fine / 16 * 160;
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0C | (start & 0xFF00)));
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0D | (start & 0xFF) << 8));
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x08 | (fine % 16) << 8));
    int marker = start + 79 + 160 * (fine / 16 % 23);
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0E | (marker & 0xFF00)));
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0F | (marker & 0xFF) << 8));
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0A | (fine % 16) << 8));
    m.bus.Out16(0x3D4, static_cast<std::uint16_t>(0x0B | (fine % 16) << 8));
    if (m.keyboard.KeyPressed() && m.keyboard.ReadKey() == pc::key::kEsc) break;
    if (m.keyboard.NoMoreKeys() && m.Now() > 3000) break;
  }
  pc::VideoSetMode(m, pc::kTextMode3);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "keys";
  long bytes = argc > 2 ? std::stol(argv[2]) : 1L << 20;
  return pc::host::RunProgram(argc, argv, [&](pc::Machine& m) {
    if (mode == "keys") Keys(m);
    else if (mode == "line") Line(m);
    else if (mode == "wait") {
      std::fputs("wartet\n", stderr);  // set up: what comes now reaches the program
      m.keyboard.ReadKey();
    }
    else if (mode == "throw") {
      m.console.WriteLine("wirft");
      m.keyboard.ReadKey();
      throw std::runtime_error("uncaught");
    }
    else if (mode == "echo") m.standardOutput.Write("\x1b[31mrot\x1b[0m\r\n");
    else if (mode == "flood") Flood(m, bytes);
    else if (mode == "split") Split(m);
    else if (mode == "sound") {
      m.console.Write("\a");
      m.speaker.Sound(440);
      m.WaitMs(500);
      m.speaker.NoSound();
    }
    else m.Exit(1);
  });
}

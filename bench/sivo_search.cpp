// Sivo's search through a text of 1.1 GB and 12.5 million lines that does not hold the search
// text (the search goes once around and reports "not found"), beside grep -c and grep -ic on the
// same file, in one run; the text is shown from its file. The file is made once and kept in the data directory.
//
//   bench_sivo_search [DATA_DIR]     (default: $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "viewer/search.h"
#include "viewer/shown_text.h"
#include "viewer/viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLines = 12'500'000;
// Twelve letters without a space, while the longest word in Generate has ten and a space follows
// each word, so no line can match, with or without regard to case.
constexpr const char* kAbsent = "Tageszeitung";  // its 'z' never occurs in the text

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Lines of 40 to 134 characters from words without a 'z' (88 bytes a line on average, LF ends).
void Generate(const std::string& path) {
  static const char* kWords[] = {"der", "Text", "gleitet", "weich", "nach", "oben", "und", "unten", "Zeile",
                                 "Spalte", "Bildschirm", "Suche", "Treffer", "Drucker", "Bereich", "Farbe",
                                 "Tastatur", "Maus", "Joystick", "Datei", "Menge", "Ende", "Anfang", "tags"};
  std::ofstream out(path, std::ios::binary);
  std::string buffer;
  // The fixed seed makes the same text on every machine, so timings stay comparable. The random
  // numbers are taken from bit 16 upwards because the low bits of such a generator repeat after
  // short periods.
  unsigned seed = 11;
  for (std::size_t i = 0; i < kLines; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::size_t length = 40 + (seed >> 16) % 95;
    std::string line;
    while (line.size() < length) {
      seed = seed * 1103515245u + 12345u;
      line += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
      line += ' ';
    }
    // The last word overshoots the length drawn and is cut here: (seed >> 16) % 95 gives 0 to 94,
    // hence 40 to 134 characters before the line feed.
    line.resize(length);
    buffer += line;
    buffer += '\n';
    // Written out in pieces of about 1 MiB, so memory use stays small; the remainder follows after
    // the loop.
    if (buffer.size() > (1 << 20)) {
      out << buffer;
      buffer.clear();
    }
  }
  out << buffer;
}

// Takes a copy, so the caller's order of runs is kept. The list must not be empty; for an even
// count this is the upper of the two middle values.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The time includes starting the shell and the command. Only -1, when no child could be run,
// counts as an error: grep exits with 1 when nothing matches, which is the expected outcome here.
double TimeCommand(const std::string& command) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    auto start = Clock::now();
    if (std::system((command + " > /dev/null").c_str()) == -1) return -1;
    runs.push_back(Seconds(start));
  }
  return Median(runs);
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::string dir = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
  std::filesystem::create_directories(dir);
  std::string path = dir + "/sivo_search_1100mb.txt";
  // An existing file is reused by its name alone, so after a change to Generate or kLines it has
  // to be deleted by hand to take effect.
  if (!std::filesystem::exists(path)) {
    std::printf("making %s ...\n", path.c_str());
    Generate(path);
  }
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

  auto machine = pc::MakeTestMachine();
  sivo::ViewerOptions options;
  sivo::Viewer viewer(*machine, options);
  viewer.search.text = kAbsent;
  struct Kind { const char* name; bool caseSensitive, forward; };
  const Kind kinds[] = {{"ohne Beachtung, vorwaerts", false, true},
                        {"unter Beachtung, vorwaerts", true, true},
                        {"ohne Beachtung, rueckwaerts", false, false}};
  double worst = 0, worstSensitive = 0, worstIgnoring = 0;
  for (sivo::ReadMode mode : {sivo::ReadMode::Blockread, sivo::ReadMode::Readln}) {
    const char* modeName = mode == sivo::ReadMode::Blockread ? "Blockread" : "Readln";
    // Lets go of the text from the previous read mode before the same file is opened again in the
    // next one.
    sivo::ReleaseText(viewer.store);
    options.readMode = mode;
    auto start = Clock::now();
    if (!sivo::ShowFromFile(viewer, path)) return 1;
    // The searches start only once the whole text is indexed, so that indexing is timed separately
    // and does not run into their figures.
    sivo::WaitForWholeText(viewer);
    std::printf("text: %.0f MB, %d lines, indexed on its file (%s) in %.2f s\n", mb, viewer.store.lineCount, modeName,
                Seconds(start));
    std::printf("%-40s %8s\n", "  search for \"Tageszeitung\" (not found)", "median s");
    for (const Kind& k : kinds) {
      viewer.search.caseSensitive = k.caseSensitive;
      viewer.search.forward = k.forward;
      std::vector<double> runs;
      for (int i = 0; i < 5; ++i) {
        // Each run gets a new pass from the same line, near the middle of the 12.5 million, so no
        // run continues where the last one stopped and both directions have to go around the end
        // of the text.
        sivo::SearchPass pass{.nextLine = 6'000'000};
        auto begin = Clock::now();
        bool found = sivo::SearchStep(viewer, pass);
        runs.push_back(Seconds(begin));
        if (found) std::puts("(found?)");
      }
      worst = std::max(worst, Median(runs));
      // A reference to the matching maximum: the two case-ignoring kinds share one, the
      // case-sensitive kind has its own, and both span the two read modes.
      double& kindWorst = k.caseSensitive ? worstSensitive : worstIgnoring;
      kindWorst = std::max(kindWorst, Median(runs));
      std::printf("  sivo %-9s %-27s %8.3f\n", modeName, k.name, Median(runs));
    }
  }
  // LC_ALL=C makes grep compare plain bytes, without the cost of multibyte characters.
  const double grepC = TimeCommand(std::string("LC_ALL=C grep -c ") + kAbsent + " " + path);
  const double grepIC = TimeCommand(std::string("LC_ALL=C grep -ic ") + kAbsent + " " + path);
  std::printf("  %-37s %8.3f\n", "grep -c  (LC_ALL=C)", grepC);
  std::printf("  %-37s %8.3f\n", "grep -ic (LC_ALL=C)", grepIC);
  std::printf("slowest case-sensitive: %.3f s\nslowest case-ignoring: %.3f s\n", worstSensitive, worstIgnoring);
  std::printf("slowest sivo search %.3f s (limit 0.5 s): %.2f x grep -c, %.2f x grep -ic\n", worst, worst / grepC,
              worst / grepIC);
  // Only the slowest median over both modes and all three kinds decides the exit code; the grep
  // times serve for the ratios.
  return worst <= 0.5 ? 0 : 1;
}

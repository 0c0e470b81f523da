// Quernel's conversion alone, in memory: a generated folder through FolderConverter into a sink
// that only counts, beside memcpy of the same bytes (the bound no copy can beat) in the same run.
//   build-x/bin/bench_quernel_convert [SIZE_MB]     (default 256)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "converters/mail/folder_converter.h"

namespace {

// The fixed seed 7 gives the same folder for a given size on every run, so timings stay
// comparable. The loop stops after the first letter that reaches size. A letter has at most 22
// lines of 76 bytes, 1672, plus short headers, so the 4096 spare bytes in the reserve cover the
// overshoot.
std::string GenerateFolder(std::size_t size) {
  std::mt19937 random(7);
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
  std::string folder;
  folder.reserve(size + 4096);
  for (unsigned n = 0; folder.size() < size; ++n) {
    folder += "From user" + std::to_string(n) + "@host.example Mon Mar 4 12:00:00 1996\n";
    folder += "From: User <user" + std::to_string(n) + "@host.example>\nTo: me@here.example\n";
    folder += "Subject: Brief " + std::to_string(n) + "\n\n";
    for (unsigned i = 0, lines = 3 + random() % 20; i < lines; ++i) {
      // Takes 0 to 75 of the 77 characters in words. A body line is thus empty or starts with "l",
      // and only the separator lines start with "From ".
      folder.append(words, 0, random() % 76);
      folder += '\n';
    }
    folder += '\n';
  }
  return folder;
}

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t sizeMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const std::string folder = GenerateFolder(sizeMb << 20);
  const double mb = static_cast<double>(folder.size()) / (1 << 20);
  constexpr std::size_t kChunk = 1 << 17;

  std::vector<char> copy(kChunk);
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < folder.size(); i += kChunk)
    std::memcpy(copy.data(), folder.data() + i, std::min(kChunk, folder.size() - i));
  double memcpySeconds = Seconds(t0);

  std::size_t written = 0;
  // The lambda holds written by reference, so written has to outlive out.
  quernel::OutputBuffer out([&written](std::string_view b) { written += b.size(); return true; }, 60000);
  quernel::FolderConverter converter(out, nullptr);
  t0 = std::chrono::steady_clock::now();
  // Pieces end wherever 131072 bytes fall, often inside a line, and substr shortens the last one.
  // A folder slightly over 1 MiB takes nine.
  for (std::size_t i = 0; i < folder.size(); i += kChunk)
    converter.Feed(std::string_view(folder).substr(i, kChunk));
  // Finish belongs to the measured time and comes before letters() and written are read.
  converter.Finish();
  double convertSeconds = Seconds(t0);

  std::printf("folder %.0f MB, %llu letters, %zu bytes out\n", mb,
              static_cast<unsigned long long>(converter.letters()), written);
  std::printf("%-24s %7.3f s %9.1f MB/s\n", "memcpy", memcpySeconds, mb / memcpySeconds);
  std::printf("%-24s %7.3f s %9.1f MB/s\n", "FolderConverter", convertSeconds, mb / convertSeconds);
  return 0;
}

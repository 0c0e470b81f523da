// Loading a text file line by line through TextFile, beside reading the same warm file with plain
// read() calls, for a CP437 file and for a UTF-8 file of the user (converted while loading).
//
//   bench_text_load [SIZE_MB]     (default 256)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Lines of 0 to 120 characters, ASCII with an umlaut now and then, CR LF ends.
void Generate(const std::string& path, std::size_t bytes, bool utf8) {
  std::ofstream out(path, std::ios::binary);
  std::string umlaut = utf8 ? "\xC3\xBC" : "\x81";
  std::size_t written = 0;
  unsigned seed = 7;
  std::string line;
  while (written < bytes) {
    seed = seed * 1103515245u + 12345u;
    std::size_t length = (seed >> 16) % 121;
    line.assign(length, 'x');
    for (std::size_t i = 7; i < length; i += 13) line[i] = ' ';
    line += (seed & 0x100) ? umlaut : "";
    line += "\r\n";
    out << line;
    written += line.size();
  }
}

double RawRead(const std::string& path, std::size_t& bytes) {
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  static char chunk[1 << 16];
  bytes = 0;
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes += static_cast<std::size_t>(n);
  ::close(fd);
  return Seconds(start);
}

// Reading the whole file into fresh memory, as any loader that keeps the text must.
double ReadIntoMemory(const std::string& path) {
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  std::size_t size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
  ::lseek(fd, 0, SEEK_SET);
  std::string text(size, '\0');
  for (std::size_t got = 0; got < size;) {
    ssize_t n = ::read(fd, text.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (text.empty()) std::puts("(empty)");
  return Seconds(start);
}

double LoadLines(const std::string& path, std::size_t& lines) {
  auto start = Clock::now();
  pc::TextFile f;
  f.OpenRead(path);
  lines = 0;
  std::size_t chars = 0;
  while (!f.Eof()) chars += f.ReadLine().size(), ++lines;
  if (chars == 0) std::puts("(empty)");
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t sizeMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  std::string dir = (std::filesystem::temp_directory_path() / "bench_text_load").string();
  std::filesystem::create_directories(dir);
  for (bool utf8 : {false, true}) {
    std::string path = dir + (utf8 ? "/utf8.txt" : "/cp437.txt");
    Generate(path, sizeMb << 20, utf8);
    std::size_t bytes = 0, lines = 0;
    RawRead(path, bytes);  // warm the page cache
    double raw = RawRead(path, bytes);
    double memory = ReadIntoMemory(path);
    double load = LoadLines(path, lines);
    double mb = static_cast<double>(bytes) / (1 << 20);
    std::printf(
        "%-6s %zu MB, %zu lines: read() %.0f MB/s, read into memory %.0f MB/s, "
        "TextFile lines %.0f MB/s (%.1fx the time of reading into memory)\n",
        utf8 ? "UTF-8" : "CP437", sizeMb, lines, mb / raw, mb / memory, mb / load, load / memory);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

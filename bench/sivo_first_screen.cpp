// Sivo's first screen of a large text shown from its file, and the last screen after End while the
// index is still counting: the time from opening the file until the 26 lines of the window are
// made, on the 1.1 GB text of the load benchmark and on a 20 GB sparse file (made once beside it,
// holding no byte on the disk). Then the time until the index has the whole 1.1 GB text.
//
//   bench_sivo_first_screen TEXT [DATA_DIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "viewer/file_text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Opens the text and makes the window's lines, at the start or (End) at the end.
double Screen(const std::string& path, bool end, double* indexed = nullptr) {
  auto start = Clock::now();
  auto source = std::make_unique<sivo::FileSource>();
  if (!source->Open(path)) return -1;
  sivo::TextStore store;
  store.file.reset(new sivo::FileText(std::move(source), sivo::FileText::Settings{}));
  sivo::RefreshText(store);
  if (end && !store.file->ShowLastLines()) store.file->WaitIndexed();
  sivo::RefreshText(store);
  const std::int32_t top = end ? store.lineCount - 26 : 0;
  std::size_t chars = 0;
  sivo::LinePlace place = sivo::LineAt(store, top);
  for (int row = 0; row < 26; ++row, place = sivo::NextPlace(store, place)) chars += place.Text().size();
  const double ms = Ms(start);
  if (chars == 0 && !end) std::puts("(empty screen?)");
  if (indexed) {
    store.file->WaitIndexed();
    *indexed = Ms(start);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string text = argv[1];
  const std::string dir = argc > 2 ? argv[2] : std::filesystem::path(text).parent_path().string();
  const std::string sparse = dir + "/sivo-sparse-20gb.txt";
  if (!std::filesystem::exists(sparse)) {
    std::FILE* f = std::fopen(sparse.c_str(), "wb");
    if (!f) return 1;
    std::fclose(f);
    std::filesystem::resize_file(sparse, std::uintmax_t{20} << 30);
  }
  double indexed = 0;
  const double first = Screen(text, false, &indexed);
  const double last = Screen(text, true);
  const double firstSparse = Screen(sparse, false);
  std::printf("first screen of %.0f MB: %.1f ms\n", static_cast<double>(std::filesystem::file_size(text)) / 1e6, first);
  std::printf("last screen after End: %.1f ms\n", last);
  std::printf("whole text indexed: %.1f ms\n", indexed);
  std::printf("first screen of 20 GB: %.1f ms\n", firstSparse);
  return first >= 0 && firstSparse >= 0 ? 0 : 1;
}

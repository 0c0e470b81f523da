#include "viewer/file_walk.h"

#include <filesystem>

#include "platform/dos/byte_file.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_ops.h"
#include "platform/machine/machine.h"
#include "viewer/fatal_error.h"
#include "viewer/loaders.h"
#include "viewer/text_encoding.h"

namespace sivo {

namespace {

class FileReader final : public ByteReader {
public:
  explicit FileReader(pc::ByteFile& file) : file_(file) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    return file_.IsOpen() ? file_.Read(buffer, count) : 0;
  }
  bool MayReadOnAnyThread() const override { return true; }

private:
  pc::ByteFile& file_;
};

// Counts what passes, for the size of a text from standard input.
class CountingReader final : public ByteReader {
public:
  explicit CountingReader(ByteReader& inner) : inner_(inner) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t n = inner_.Read(buffer, count);
    bytes += n;
    return n;
  }
  bool MayReadOnAnyThread() const override { return inner_.MayReadOnAnyThread(); }
  std::uint64_t bytes = 0;

private:
  ByteReader& inner_;
};

// The pattern's directory part (with its separator), in which the found name is opened.
std::string DirectoryOf(const std::string& pattern) {
  std::string path = pc::DosSlashes(pattern);
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The entry's size is saturated at 4 GB; the file's own is not.
std::uint64_t TrueSize(const std::string& path, std::uint32_t entrySize) {
  if (entrySize != 0xFFFFFFFFu) return entrySize;
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(pc::ResolveName(path), ec);
  return ec ? entrySize : size;
}

// expectedBytes: the file's size when known (0 for standard input), so the store is sized for it.
void Load(Viewer& v, ByteReader& reader, std::uint64_t expectedBytes) {
  MemoryBudget budget(v.memoryAvailable ? v.memoryAvailable() : ~std::uint64_t{0});
  v.store.lineCount = 0;
  LoadOptions options;
  options.expectedBytes = expectedBytes;
  options.tabStop = v.tabStop;
  v.file.realLineCount = LoadText(v.options.readMode, v.store, reader, budget, options);
}

bool LoadStandardInput(Viewer& v, PatternWalk& walk) {
  if (!walk.firstMatch) {
    ReleaseText(v.store);
    return false;
  }
  walk.firstMatch = false;
  v.file = FileInfo();
  v.file.name = std::string(kStandardInputName);
  static EmptyReader empty;
  CountingReader reader(v.standardInput ? *v.standardInput : empty);
  Load(v, reader, 0);
  v.file.size = reader.bytes;
  v.file.time = v.machine.clock().Wall();
  return true;
}

}  // namespace

bool LoadNextFile(Viewer& v, PatternWalk& walk) {
  if (walk.pattern == kStandardInputName) return LoadStandardInput(v, walk);
  pc::DirEntry entry;
  bool first = walk.firstMatch;
  bool found;
  if (first) {
    found = walk.search.FindFirst(walk.pattern, pc::attr::kArchive, entry);
    walk.firstMatch = false;
  } else {
    ReleaseText(v.store);
    found = walk.search.FindNext(entry);
  }
  if (!found) {
    if (first) FatalError(v.machine, "Text nicht gefunden");
    return false;
  }
  std::string path = DirectoryOf(walk.pattern) + entry.name;
  v.file = FileInfo();
  v.file.name = NameForScreen(entry.name);
  v.file.size = TrueSize(path, entry.size);
  v.file.time = pc::UnpackDateTime(entry.packedTime);
  pc::ByteFile file;
  file.OpenRead(path);
  FileReader reader(file);
  Load(v, reader, v.file.size);
  file.Close();
  return true;
}

}  // namespace sivo

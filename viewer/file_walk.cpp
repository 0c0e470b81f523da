#include "viewer/file_walk.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dos/byte_file.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_ops.h"
#include "platform/machine/machine.h"
#include "viewer/fatal_error.h"
#include "viewer/loaders.h"
#include "viewer/shown_text.h"
#include "viewer/text_encoding.h"

namespace sivo {

namespace {

class FileReader final : public ByteReader {
public:
  explicit FileReader(pc::ByteFile& file) : file_(file) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    // A file that failed to open reads as 0 bytes, the same as an empty one, so the loader needs
    // no separate error path.
    return file_.IsOpen() ? file_.Read(buffer, count) : 0;
  }
  bool MayReadOnAnyThread() const override { return true; }

private:
  pc::ByteFile& file_;
};

// A FIFO, a pipe or a device by name, read as standard input is, as its bytes come.
class StreamReader final : public ByteReader {
public:
  explicit StreamReader(std::unique_ptr<pc::ByteFile> file) : file_(std::move(file)) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    long n = file_->ReadAvailable(buffer, count);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  long ReadSome(void* buffer, std::size_t count) override { return file_->ReadAvailable(buffer, count); }

private:
  std::unique_ptr<pc::ByteFile> file_;
};

// Counts what passes, for the size of a text that comes in, and sees whether its end was read
// and, where asked, whether a Ctrl-Z passed (which ends a Readln text before its end).
class CountingReader final : public ByteReader {
public:
  explicit CountingReader(ByteReader& inner, bool watchCtrlZ = false) : inner_(inner), watchCtrlZ_(watchCtrlZ) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t n = inner_.Read(buffer, count);
    bytes += n;
    if (n < count) ended = true;
    if (watchCtrlZ_ && !sawCtrlZ) sawCtrlZ = std::memchr(buffer, 26, n) != nullptr;
    return n;
  }
  bool MayReadOnAnyThread() const override { return inner_.MayReadOnAnyThread(); }
  std::uint64_t bytes = 0;
  bool ended = false;
  bool sawCtrlZ = false;

private:
  ByteReader& inner_;
  bool watchCtrlZ_;
};

// A text of one line: what the text window shows in place of a file that cannot be read.
class LineReader final : public ByteReader {
public:
  explicit LineReader(std::string line) : line_(std::move(line)) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t n = std::min(count, line_.size() - at_);
    std::memcpy(buffer, line_.data() + at_, n);
    at_ += n;
    return n;
  }

private:
  std::string line_;
  std::size_t at_ = 0;
};

// Why a file cannot be read, in the user's words.
std::string ReadFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EISDIR: return "ein Verzeichnis";
    case ENOENT: return "nicht mehr vorhanden";
    case EIO: return "Ein-/Ausgabefehler";
    case EINTR: return "unterbrochen";
    default: return "nicht lesbar (Fehler " + std::to_string(error) + ")";
  }
}

// The pattern's directory part (with its separator), in which the found name is opened.
std::string DirectoryOf(const std::string& pattern) {
  std::string path = pc::DosSlashes(pattern);
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The entry's size is saturated at 4 GB; the file's own is not.
std::uint64_t TrueSize(const std::string& path, std::uint32_t entrySize) {
  // An entry of 0xFFFFFFFF can stand for any larger size, so the file system is asked; if that
  // fails, the entry's value is kept.
  if (entrySize != 0xFFFFFFFFu) return entrySize;
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(pc::ResolveName(path), ec);
  return ec ? entrySize : size;
}

// The characters the text's lines hold (their line ends not counted).
std::uint64_t HeldCharacters(const TextStore& store, std::int32_t lines) {
  std::uint64_t held = 0;
  LinePlace place = LineAt(store, 0);
  for (std::int32_t n = 0; n < lines && place.block; ++n, place = NextPlace(store, place)) held += place.Text().size();
  return held;
}

// expectedBytes: the file's size when known (0 for a text that comes in), so the store is sized for
// it. A load that stopped at the memory budget says so in v.file.cutNote and in the walk's
// notes: "nur N von M Bytes gelesen" (N: what the lines hold, M: the file's size, or what had
// come of a stream).
void Load(Viewer& v, ByteReader& source, std::uint64_t expectedBytes) {
  MemoryBudget budget(v.memoryAvailable ? v.memoryAvailable() : ~std::uint64_t{0});
  v.store.lineCount = 0;
  LoadOptions options;
  options.expectedBytes = expectedBytes;
  options.tabStop = v.tabStop;
  // A load that ends before its text ends does so for memory (the budget, or the host refusing
  // more), unless a Ctrl-Z ended a Readln text.
  CountingReader reader(source, v.options.readMode == ReadMode::Readln);
  v.file.realLineCount = LoadText(v.options.readMode, v.store, reader, budget, options);
  const bool whole = reader.ended || (expectedBytes != 0 && reader.bytes >= expectedBytes);
  if (whole || reader.sawCtrlZ) return;
  std::uint64_t taken = HeldCharacters(v.store, v.file.realLineCount);
  std::uint64_t size = expectedBytes != 0 ? expectedBytes : reader.bytes;
  v.file.cutNote = "nur " + std::to_string(taken) + " von " + std::to_string(size) + " Bytes gelesen: Speicher voll";
  v.walkNotes.push_back(v.file.name + ": " + v.file.cutNote);
}

// A file that cannot be read shows as one line that names the reason; the walk goes on, and the
// line goes to standard error after the end.
bool ShowReadFailure(Viewer& v, int error) {
  std::string line = v.file.name + " kann nicht gelesen werden: " + ReadFailure(error);
  LineReader reader(line);
  MemoryBudget budget(v.memoryAvailable ? v.memoryAvailable() : ~std::uint64_t{0});
  v.store.lineCount = 0;
  v.file.realLineCount = LoadText(v.options.readMode, v.store, reader, budget);
  v.walkNotes.push_back(std::move(line));
  v.walkFailed = true;
  return true;
}

bool LoadStandardInput(Viewer& v, PatternWalk& walk) {
  if (!walk.firstMatch) {
    ReleaseText(v.store);
    return false;
  }
  walk.firstMatch = false;
  v.file = FileInfo();
  v.file.name = std::string(kStandardInputName);
  v.file.time = v.machine.clock().Wall();
  static EmptyReader empty;
  ShowFromStream(v, v.standardInput ? *v.standardInput : empty, nullptr);
  return true;
}

// A name that is a FIFO, a pipe (/dev/stdin, <(...)) or a device: no directory entry a search
// finds, a text that comes in as standard input does (/dev/null an empty one).
bool IsStreamName(const std::string& pattern) {
  return pattern.find_first_of("*?") == std::string::npos && pc::NamesStream(pattern);
}

bool LoadStream(Viewer& v, PatternWalk& walk) {
  if (!walk.firstMatch) {
    ReleaseText(v.store);
    return false;
  }
  walk.firstMatch = false;
  std::string path = pc::DosSlashes(walk.pattern);
  v.file = FileInfo();
  v.file.name = NameForScreen(path.substr(path.rfind('/') + 1));
  v.file.time = v.machine.clock().Wall();
  auto file = std::make_unique<pc::ByteFile>();
  if (!file->OpenRead(path)) return ShowReadFailure(v, errno);
  auto reader = std::make_unique<StreamReader>(std::move(file));
  ByteReader& source = *reader;
  ShowFromStream(v, source, std::move(reader));
  return true;
}

}  // namespace

bool LoadNextFile(Viewer& v, PatternWalk& walk) {
  if (walk.pattern == kStandardInputName) return LoadStandardInput(v, walk);
  if (walk.firstMatch && IsStreamName(walk.pattern)) walk.stream = true;
  if (walk.stream) return LoadStream(v, walk);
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
  if (ShowFromFile(v, path)) return true;
  pc::ByteFile file;
  if (!file.OpenRead(path)) return ShowReadFailure(v, errno);
  FileReader reader(file);
  Load(v, reader, v.file.size);
  file.Close();
  return true;
}

}  // namespace sivo

// Sivo's two loaders and the store's lookup on arbitrary bytes. The first byte picks the Readln
// read size, whether the memory budget is small, and whether the rest is repeated past the end of
// the first 65000-byte piece, so that lines cut by a piece's end are reached from small inputs.
// Blockread must load the same lines whether it reads the pieces ahead or one by one, and the
// store on the text's file must give the loaders' lines, line by line, in both modes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/file_text.h"
#include "viewer/loaders.h"

namespace {

class BytesReader final : public sivo::ByteReader {
public:
  BytesReader(const std::string& bytes, bool anyThread) : bytes_(bytes), anyThread_(anyThread) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t n = std::min(count, bytes_.size() - pos_);
    bytes_.copy(static_cast<char*>(buffer), n, pos_);
    pos_ += n;
    return n;
  }
  bool MayReadOnAnyThread() const override { return anyThread_; }

private:
  const std::string& bytes_;
  bool anyThread_;
  std::size_t pos_ = 0;
};

// The lines loaded, after the store's invariants are checked.
std::vector<std::string> Check(sivo::ReadMode mode, const std::string& text, std::size_t chunk,
                               std::uint64_t budgetBytes, bool anyThread) {
  sivo::TextStore store;
  BytesReader reader(text, anyThread);
  sivo::MemoryBudget budget(budgetBytes);
  sivo::LoadOptions options;
  options.readlnChunk = chunk;
  std::int32_t real = sivo::LoadText(mode, store, reader, budget, options);
  std::size_t most = mode == sivo::ReadMode::Readln ? sivo::kMaxLineChars : sivo::kBlockreadLineChars;
  if (real < 0 || store.lineCount < 25 || real > store.lineCount) std::abort();
  if (static_cast<std::size_t>(real) > text.size() + 1) std::abort();
  std::size_t chars = 0;
  std::vector<std::string> lines;
  sivo::LinePlace place = sivo::LineAt(store, 0);
  for (std::int32_t n = 0; n < store.lineCount; ++n, place = sivo::NextPlace(store, place)) {
    if (!place.block) std::abort();
    std::string_view line = place.Text();
    if (line.size() > most || (n >= real && !line.empty())) std::abort();
    chars += line.size();
    lines.emplace_back(line);
  }
  // Only tabs make a text longer (in Readln mode).
  if (mode == sivo::ReadMode::Blockread && chars > text.size()) std::abort();
  sivo::LineAt(store, store.lineCount + 16000);
  sivo::ReleaseText(store);
  return lines;
}

// The lines of the store on the text as a file, in stretches of the given size.
std::vector<std::string> FromFile(sivo::ReadMode mode, const std::string& text, std::uint64_t stretchBytes) {
  sivo::TextStore store;
  sivo::FileText::Settings settings;
  settings.mode = mode;
  settings.threads = 2;
  settings.stretchBytes = stretchBytes;
  settings.cursorBytes = 4096;
  store.file.reset(new sivo::FileText(std::make_unique<sivo::BytesSource>(text), settings));
  store.file->WaitIndexed();
  sivo::RefreshText(store);
  std::vector<std::string> lines;
  sivo::LinePlace place = sivo::LineAt(store, 0);
  for (std::int32_t n = 0; n < store.lineCount; ++n, place = sivo::NextPlace(store, place)) lines.emplace_back(place.Text());
  return lines;
}

// The loaders convert a text before they cut it, so that a UTF-8 character whose CP437 glyph is a
// CR, an LF or a Ctrl-Z (U+266A, U+25D9, U+2192) ends a line there; the store finds line ends in
// the bytes as they are. The loaders judge the encoding on their first piece, the store on 64 KB
// from the first non-ASCII byte: the same for texts of one piece.
bool Comparable(const std::string& text) {
  return text.size() <= 65000 && text.find("\xE2\x99\xAA") == std::string::npos &&
         text.find("\xE2\x97\x99") == std::string::npos && text.find("\xE2\x86\x92") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint8_t control = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((control & 0x80) && !text.empty())
    while (text.size() < 70000) text += text;
  std::size_t chunk = 1 + (control & 0x3F);
  std::uint64_t budget = (control & 0x40) ? sizeof(sivo::LineBlock) + 3 * sizeof(sivo::RawBuffer) + 70000
                                          : std::uint64_t{1} << 32;
  Check(sivo::ReadMode::Readln, text, chunk, budget, false);
  std::vector<std::string> ahead = Check(sivo::ReadMode::Blockread, text, chunk, budget, true);
  if (ahead != Check(sivo::ReadMode::Blockread, text, chunk, budget, false)) std::abort();
  if ((control & 0x40) == 0 && Comparable(text)) {
    const std::uint64_t stretch = 1 + chunk * 37;
    // (Readln judges the encoding on its first read: the comparison takes reads of 64 KB.)
    std::vector<std::string> readln = Check(sivo::ReadMode::Readln, text, 65536, budget, false);
    if (readln != FromFile(sivo::ReadMode::Readln, text, stretch)) std::abort();
    if (ahead != FromFile(sivo::ReadMode::Blockread, text, stretch)) std::abort();
  }
  return 0;
}

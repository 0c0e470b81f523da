// Text file reading on arbitrary bytes, in both encodings: read in pieces of a size the input
// chooses, the lines must be those of the text read in one piece, none longer than 255 and none
// holding a Ctrl-Z.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/dos/text_lines.h"

namespace {

pc::TextReader Reader(std::string_view bytes, std::size_t pieceSize, bool convert) {
  auto read = [bytes, at = std::size_t{0}](char* buffer, std::size_t n) mutable {
    n = std::min(n, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return n;
  };
  return pc::TextReader(read, pieceSize, convert);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t pieceSize = 1 + data[0] % 17;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (bool convert : {false, true}) {
    pc::TextReader whole = Reader(bytes, bytes.size() + 1, convert);
    pc::TextReader pieces = Reader(bytes, pieceSize, convert);
    std::size_t count = 0;
    while (!whole.AtEnd()) {
      pc::Str255 line = whole.Next();
      bool holdsCtrlZ = line.view().find(pc::kCtrlZ) != std::string_view::npos;
      if (line.size() > pc::Str255::kMax || holdsCtrlZ || ++count > bytes.size() ||
          pieces.AtEnd() || pieces.Next() != line)
        std::abort();
    }
    if (!pieces.AtEnd()) std::abort();
  }
  return 0;
}

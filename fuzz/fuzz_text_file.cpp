// Text file reading on arbitrary bytes: the text a file holds and its lines, in both encodings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool convert : {false, true}) {
    std::string text =
        pc::PrepareText(std::string(reinterpret_cast<const char*>(data), size), convert);
    if (text.find(pc::kCtrlZ) != std::string::npos) std::abort();
    pc::LineReader lines(text);
    std::size_t count = 0;
    while (!lines.AtEnd()) {
      if (lines.Next().size() > pc::Str255::kMax || ++count > text.size()) std::abort();
    }
  }
  return 0;
}

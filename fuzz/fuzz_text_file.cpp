// Text file reading on arbitrary bytes: the text a file holds and its lines, in both encodings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool convert : {false, true}) {
    std::string text = pc::PrepareText(std::string(reinterpret_cast<const char*>(data), size), convert);
    if (text.find(pc::kCtrlZ) != std::string::npos) std::abort();
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t before = pos;
      pc::Str255 line = pc::TakeLine(text, pos);
      if (pos <= before || line.size() > pc::Str255::kMax) std::abort();
    }
  }
  return 0;
}

// Quernel's folder conversion on arbitrary bytes: no crash, and the same output and letter count
// whether the folder comes in one piece or cut into pieces of a size the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "converters/mail/folder_converter.h"
#include "converters/mail/parallel_conversion.h"

namespace {

struct Result {
  std::string output;
  std::uint64_t letters = 0;
};

Result Convert(std::string_view folder, std::size_t piece, std::size_t bufferSize) {
  Result r;
  quernel::OutputBuffer out([&r](std::string_view b) { r.output.append(b); return true; }, bufferSize);
  quernel::FolderConverter converter(out, nullptr);
  for (std::size_t i = 0; i < folder.size(); i += piece) converter.Feed(folder.substr(i, piece));
  converter.Finish();
  r.letters = converter.letters();
  return r;
}

// The same folder cut into stretches at line ends, each converted on its own and placed.
std::string ConvertInStretches(std::string_view folder, std::size_t stretch) {
  std::string output;
  quernel::ParallelConversion conversion(
      folder,
      [&output](std::span<const std::string_view> parts) {
        for (std::string_view part : parts) output.append(part);
        return true;
      },
      1, stretch, 1 + stretch % 300);
  conversion.Finish();
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  std::string_view folder(reinterpret_cast<const char*>(data) + 1, size - 1);
  Result whole = Convert(folder, folder.size() + 1, 60000);
  Result cut = Convert(folder, piece, 16 + data[0] % 64);
  if (whole.output != cut.output || whole.letters != cut.letters) std::abort();
  if (ConvertInStretches(folder, piece * 13) != whole.output) std::abort();
  // Every output line ends with CR LF.
  if (!whole.output.empty() && !whole.output.ends_with("\r\n")) std::abort();
  return 0;
}

#include "viewer/save_options.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/dos/byte_file.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_ops.h"
#include "viewer/display/text_window.h"
#include "viewer/fatal_error.h"

namespace sivo {

namespace {

constexpr std::size_t kMarkerBytes = 12;  // the length byte and the marker text
constexpr unsigned char kExecutableMagic[] = {0x7F, 'E', 'L', 'F'};

void ShowMissing(Viewer& v) {
  const int a = v.view.panOffset / 9;
  DrawFrame(v, a + 10, 1, a + 45, 5);
  WriteAt(v, a + 13, 3, v.options.menuColour, kExecutableMissing);
}

std::vector<unsigned char> ReadExecutable(Viewer& v, const pc::DirEntry& entry) {
  if (entry.size > kLargestExecutable) FatalError(v.machine, kExecutableTooLarge);
  std::vector<unsigned char> bytes(entry.size);
  pc::ByteFile file;
  if (!file.OpenRead(kExecutableName) || file.Read(bytes.data(), bytes.size()) != bytes.size())
    FatalError(v.machine, kExecutableNotRead);
  return bytes;
}

// Where the record begins in the file: the first place of its length byte and marker, which are
// taken from the running record so that the program holds the marker text only once. Only an
// executable is looked through.
std::size_t FindRecord(const std::vector<unsigned char>& bytes, const ViewerOptions& options) {
  if (bytes.size() < sizeof kExecutableMagic ||
      !std::equal(std::begin(kExecutableMagic), std::end(kExecutableMagic), bytes.begin()))
    return bytes.size();
  const auto* marker = reinterpret_cast<const unsigned char*>(&options);
  auto at = std::search(bytes.begin(), bytes.end(),
                        std::boyer_moore_horspool_searcher(marker, marker + kMarkerBytes));
  auto offset = static_cast<std::size_t>(at - bytes.begin());
  return bytes.size() - offset >= sizeof(ViewerOptions) ? offset : bytes.size();
}

}  // namespace

void SaveOptions(Viewer& v) {
  if (SavesIntoUserFile(v.settings)) {
    SaveUserSettings(v);
    return;
  }
  pc::DirSearch search;
  pc::DirEntry entry;
  if (!search.FindFirst(kExecutableName, pc::attr::kAnyFile, entry)) {
    ShowMissing(v);
    return;
  }
  std::vector<unsigned char> bytes = ReadExecutable(v, entry);
  std::size_t offset = FindRecord(bytes, v.options);
  if (offset == bytes.size()) FatalError(v.machine, kMarkerMissing);
  std::memcpy(bytes.data() + offset, &v.options, sizeof(ViewerOptions));
  if (!pc::ReplaceFileContent(kExecutableName, bytes.data(), bytes.size()))
    FatalError(v.machine, kExecutableNotWritten);
}

}  // namespace sivo

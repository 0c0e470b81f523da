/*
 * Packs a script's trimmed lines into one string with an upper-cased twin, so label searches need
 * no further case conversion. Lines go out as views into these strings, good only until the next
 * Load or Close.
 */
#include "velmora/interpreter/script_source.h"

#include "platform/dos/text_file.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

bool ScriptSource::Load(std::string_view fileName, std::size_t bufferSize) {
  Close();
  pc::TextFile file;
  if (!file.OpenRead(fileName, bufferSize)) return false;
  while (!file.Eof()) {
    pc::Str255 line = file.ReadLine();
    Add(TrimmedView(line.view()));
  }
  file.Close();
  return true;
}

void ScriptSource::Close() {
  text_.clear();
  upper_.clear();
  lines_.clear();
  firstLabel_.clear();
  next_ = 0;
}

void ScriptSource::Add(std::string_view trimmed) {
  // Taken before the append, the offset is this line's start in both strings; a Str255 line's
  // length fits the byte.
  Line line{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint8_t>(trimmed.size()),
            !trimmed.empty() && trimmed.front() == ':'};
  text_.append(trimmed);
  for (char c : trimmed) upper_.push_back(pc::UpCaseAscii(c));
  // When a label occurs twice, try_emplace keeps the earlier index.
  if (line.label)
    firstLabel_.try_emplace(std::string(upper_, line.offset, line.length),
                            static_cast<std::uint32_t>(lines_.size()));
  lines_.push_back(line);
}

std::size_t ScriptSource::ReadUpToLabel(std::string_view upperLabel) {
  std::size_t start = next_;
  if (start == 0) {
    auto found = firstLabel_.find(upperLabel);
    next_ = found == firstLabel_.end() ? lines_.size() : found->second + 1;
    return next_;
  }
  while (next_ < lines_.size()) {
    // Stepping before the test counts the label line as read.
    const Line& line = lines_[next_++];
    if (line.label && line.length == upperLabel.size() &&
        upper_.compare(line.offset, line.length, upperLabel) == 0)
      break;
  }
  return next_ - start;
}

std::size_t ScriptSource::FindLabel(std::string_view upperLabel) const {
  auto found = firstLabel_.find(upperLabel);
  return found == firstLabel_.end() ? std::string_view::npos : found->second;
}

std::string_view ScriptSource::UpperOf(std::size_t index) const {
  return {upper_.data() + lines_[index].offset, lines_[index].length};
}

}  // namespace velmora

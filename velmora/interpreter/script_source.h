#pragma once
// The script's lines, held in memory as the text file reader gave them (cut at 255 characters,
// converted to CP437) with their blanks at both ends removed, and a read position. Every jump
// re-reads the script from its first line: Rewind only restarts the index, it never touches the
// disk. The script is read once, so a table of the label lines, built as it is read, answers a
// label search from the first line without walking the lines before the label.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class ScriptSource {
public:
  // Reads the whole file through a read buffer of the given size; false when it cannot be opened
  // (the source is then empty).
  bool Load(std::string_view fileName, std::size_t bufferSize);
  void Close();

  void Rewind() { next_ = 0; }
  bool Eof() const { return next_ >= lines_.size(); }
  // The next line, blanks at both ends removed; the position moves past it. Not at the end only.
  std::string_view ReadLine() { return Text(next_++); }
  // The line ReadLine would return next. Not at the end only.
  std::string_view PeekLine() const { return Text(next_); }
  // Makes index the next line read.
  void Seek(std::size_t index) { next_ = index; }
  // The first label line equal to upperLabel (compared upper-cased), or npos.
  std::size_t FindLabel(std::string_view upperLabel) const;
  std::size_t LineCount() const { return lines_.size(); }
  // The same line upper-cased (letters a to z), for the label and block searches.
  std::string_view UpperOf(std::size_t index) const;
  // Reads on from the position up to and including the first label line equal to upperLabel
  // (compared upper-cased), or to the end; the number of lines read. The label search of every
  // jump: from the first line it is one look-up in the label table.
  std::size_t ReadUpToLabel(std::string_view upperLabel);
  // Index of the line the last ReadLine returned.
  std::size_t LastIndex() const { return next_ - 1; }
  std::string_view TextOf(std::size_t index) const { return Text(index); }
  bool IsLabel(std::size_t index) const { return lines_[index].label; }

private:
  struct Line {
    std::uint32_t offset;
    std::uint8_t length;
    bool label;  // begins with ':'
  };
  void Add(std::string_view trimmed);
  std::string_view Text(std::size_t index) const {
    return {text_.data() + lines_[index].offset, lines_[index].length};
  }

  std::string text_;   // the trimmed lines one after another
  std::string upper_;  // the same, upper-cased, at the same offsets
  std::vector<Line> lines_;
  struct LabelHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Upper-cased label line -> index of its first occurrence.
  std::unordered_map<std::string, std::uint32_t, LabelHash, std::equal_to<>> firstLabel_;
  std::size_t next_ = 0;
};

}  // namespace velmora

#pragma once
// The conversion itself, as a stream: folder bytes in (in chunks of any size), per-name log form
// out. Every line is copied whole, whatever its length or bytes (Ctrl-Z and NUL included), and
// ends with CR LF; in front of every letter-start line goes a line of 80 dashes.
//
// Input line ends: a line ends at LF; a CR right before the LF belongs to the line end, so LF-only
// and CR LF folders give the same output. A CR anywhere else is data. A last line without a line
// end is copied with one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "converters/mail/output_buffer.h"

namespace quernel {

inline constexpr std::size_t kSeparatorLength = 80;

class FolderConverter {
public:
  // Called with the new count each time a letter starts, before its separator is written.
  using LetterCallback = std::function<void(std::uint64_t letters)>;

  FolderConverter(OutputBuffer& out, LetterCallback onLetter);

  void Feed(std::string_view chunk);
  // The input has ended: completes a last line that had no line end and flushes the buffer.
  void Finish();
  // The same, leaving what is buffered in the buffer (for a caller that writes it from there).
  void FinishLines();

  std::uint64_t letters() const { return letters_; }

private:
  // Reserved room in the output buffer that whole lines are copied into, committed when closed.
  struct Room {
    char* start;
    char* at;
    char* end;
  };
  Room OpenRoom();
  void CloseRoom(const Room& room);
  const char* CopyWholeLines(const char* p, const char* end);
  const char* CopyLinesLineByLine(const char* p, const char* end);
  const char* CopyLinesInBlocks(const char* p, const char* end);
  void CopyLine(const char* line, const char* lf);
  void WholeLine(std::string_view line);
  void AddToLine(std::string_view piece);
  void EndLine();
  void StartLetter();
  void Pass();

  OutputBuffer& out_;
  LetterCallback onLetter_;
  std::uint64_t letters_ = 0;
  // The current line, while it is open across chunks.
  bool lineOpen_ = false;
  // Known to be no letter start: its bytes go straight out.
  bool passing_ = false;
  // The last chunk ended in a CR; it is a line end if an LF comes next.
  bool pendingCr_ = false;
  // Start of a line whose kind is not known yet (it begins with "From", no "From:" seen so far).
  std::string held_;
  std::size_t searchedUpTo_ = 0;
};

}  // namespace quernel

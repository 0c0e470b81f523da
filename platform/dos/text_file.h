#pragma once
// DOS text files with a caller-sized buffer. Reading accepts CR LF, a lone CR and a lone LF as line
// ends, Ctrl-Z ends the text, and lines are cut at 255 characters (the rest of the line is
// skipped). A file the user wrote is read as UTF-8 when its bytes are valid UTF-8 holding non-ASCII
// characters (converted to CP437, '?' for what CP437 lacks); any other file is CP437 as it stands.
// Writing uses CR LF and CP437 bytes. Append creates a missing file. Names that do not exist as
// typed are looked for without regard to case.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {

enum class TextEncoding {
  UserText,  // UTF-8 converted to CP437 when the file is UTF-8 (the default)
  Cp437,     // bytes as they stand
};

class TextFile {
public:
  TextFile() = default;
  ~TextFile();  // closes (flushing) if open
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool OpenRead(std::string_view name, std::size_t bufferSize = 128,
                TextEncoding encoding = TextEncoding::UserText);
  bool Create(std::string_view name, std::size_t bufferSize = 128);  // empties an existing file
  bool Append(std::string_view name, std::size_t bufferSize = 128);  // creates a missing file
  bool IsOpen() const;

  Str255 ReadLine();
  bool Eof();

  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF
  void Flush();
  // Bytes written that are still in the buffer.
  bool HasUnwritten() const;
  void Close();

  // A write that could not put all its bytes into the file (a full disk, a size limit) is told
  // once per opening, with the name the file was opened by; what is written after it in the same
  // opening is dropped, so that the file holds what came before the fault and nothing torn.
  using WriteFailureNotice = std::function<void(std::string_view name)>;
  void SetWriteFailureNotice(WriteFailureNotice notice) { notice_ = std::move(notice); }
  bool WriteFailed() const { return writeFailed_; }  // since the last opening

private:
  struct Impl;  // the implementation keeps its own state; see text_file.cpp
  bool OpenForWriting(std::string_view name, std::size_t bufferSize, bool append);
  Impl* impl_ = nullptr;
  WriteFailureNotice notice_;
  bool writeFailed_ = false;
};

}  // namespace pc

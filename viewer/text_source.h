#pragma once
// Where the bytes of a text shown from its file come from: read at any offset, by several threads
// at once, while the text may grow (a log being written) or shrink (a file cut while shown).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/dos/positioned_file.h"

namespace sivo {

class TextSource {
public:
  virtual ~TextSource() = default;
  // Up to count bytes from offset; fewer only where the text ends now.
  virtual std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const = 0;
  // How many bytes the text holds now.
  virtual std::uint64_t Size() const = 0;
};

// A regular file, read where it is asked.
class FileSource final : public TextSource {
public:
  // False when the name cannot be opened or is no regular file.
  bool Open(std::string_view name);
  std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const override {
    return file_.ReadAt(buffer, count, offset);
  }
  std::uint64_t Size() const override;

private:
  pc::PositionedFile file_;
};

// Bytes in memory that may be added to or cut while they are read (test texts, and a text fed in
// bursts).
class BytesSource final : public TextSource {
public:
  explicit BytesSource(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const override;
  std::uint64_t Size() const override;
  void Append(std::string_view more);
  void Truncate(std::size_t size);

private:
  mutable std::mutex mutex_;
  std::string bytes_;
};

}  // namespace sivo

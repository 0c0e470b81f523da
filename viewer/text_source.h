#pragma once
// Where the bytes of a text shown from its file come from: read at any offset, by several threads
// at once, while the text may grow (a log being written) or shrink (a file cut while shown).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/dos/positioned_file.h"
#include "viewer/loader_support.h"

namespace sivo {

class TextSource {
public:
  virtual ~TextSource() = default;
  // Up to count bytes from offset; fewer only where the text ends now.
  virtual std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const = 0;
  // How many bytes the text holds now.
  virtual std::uint64_t Size() const = 0;
  // The text comes in (a pipe), and no more bytes can come (at its end); a file may always grow.
  virtual bool ComesIn() const { return false; }
  virtual bool Ended() const { return false; }
  // The text was cut where the memory for it ran out; the bytes that came, kept or not.
  virtual bool Cut() const { return false; }
  virtual std::uint64_t Came() const { return Size(); }
  // Where bytes other than a hole's zeros may stand, at or after offset (offset when not known).
  virtual std::uint64_t DataFrom(std::uint64_t offset) const { return offset; }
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
  std::uint64_t DataFrom(std::uint64_t offset) const override { return file_.NextData(offset); }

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

// A text that comes in (a pipe, standard input): read on a thread of its own as its bytes come,
// kept in memory in pieces charged to the budget, until its end or until the budget holds no
// further piece (the text is cut there). A read still waiting when the source goes is left to end
// by itself; what it fills is kept alive until then.
class StreamSource final : public TextSource {
public:
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
  // owned: the reader, when the source keeps it (else it outlives the reading).
  StreamSource(ByteReader& reader, std::unique_ptr<ByteReader> owned, std::uint64_t budget,
               std::size_t pieceBytes = kPieceBytes);
  ~StreamSource() override;
  std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const override;
  std::uint64_t Size() const override;
  bool ComesIn() const override { return true; }
  bool Ended() const override;
  bool Cut() const override;
  std::uint64_t Came() const override;
  // Until the text holds more than `size` bytes or has ended, at most a few milliseconds: the
  // caller's clock decides how long it waits in all.
  void WaitForMore(std::uint64_t size) const;

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace sivo

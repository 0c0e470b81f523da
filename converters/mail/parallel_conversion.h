#pragma once
// A folder that lies whole in memory (a mapped file), converted by several threads at once. It is
// cut into stretches that each end right after an LF, so every stretch begins a line and converts
// on its own exactly as it does within the whole folder. The helper threads convert stretches
// into buffers of a small ring and hand them over finished; one writer, the calling thread, gives
// them to the sink in the folder's order, so no two threads are ever on the output at once (a
// file, standard output or a pipe alike). Every write but the last is one whole piece, and so
// starts at a multiple of the piece from where the output began: the host's file cache takes
// such writes fastest (stretches shorter than a piece may fill the ring first, which is then
// written out as it is). A piece gathers the end of one stretch and the start of the next without
// copying them. A helper that runs ahead by a whole ring waits for the writer, which bounds the
// memory.
//
// The calling thread writes through Step(), so it can poll the machine between stretches; while
// nothing is ready to write it converts a stretch too.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "converters/mail/output_buffer.h"

namespace quernel {

// Takes the parts of one write, to be written one after the other; false when that failed.
using GatherSink = std::function<bool(std::span<const std::string_view>)>;

class ParallelConversion {
public:
  static constexpr std::size_t kStretch = std::size_t{1} << 20;
  // Larger writes make the kernel take larger pages for the file's cache, which are not always
  // at hand: at 128 KB and more a write took several times as long at times, at 64 KB it never did.
  static constexpr std::size_t kWritePiece = std::size_t{1} << 16;

  // `threads` counts the calling thread; 1 converts on it alone. A folder of fewer stretches
  // than threads starts only as many (a small folder none but the caller). The sink is called by
  // the calling thread only, with the output in order.
  // `converted` is told of each stretch, on the thread that converted it, once nothing reads it
  // any more.
  ParallelConversion(std::string_view folder, GatherSink sink, unsigned threads, std::size_t stretch = kStretch,
                     std::size_t writePiece = kWritePiece, std::function<void(std::string_view)> converted = {});
  // Lets every helper finish the stretch it is on, then waits for them.
  ~ParallelConversion();
  ParallelConversion(const ParallelConversion&) = delete;
  ParallelConversion& operator=(const ParallelConversion&) = delete;

  // Writes the next stretch when it is ready, else converts one (or waits for a helper's);
  // false when all are written.
  bool Step();
  // Waits until every stretch is written.
  void Finish();
  // The letters of the stretches written so far.
  std::uint64_t letters() const;
  bool failed() const;

private:
  struct Stretch {
    std::string_view bytes;
    std::uint64_t index = 0;
  };
  // A stretch's output is converted into the slot's buffer, large enough for the usual stretch,
  // and written from there; only what does not fit goes on, in order, to `overflow`.
  struct Slot {
    explicit Slot(std::size_t capacity);
    std::string overflow;
    OutputBuffer buffer;
    std::uint64_t letters = 0;
    bool ready = false;
  };
  // Output handed to the writer and not yet written (less than a piece), in the slot it lies in.
  struct Unwritten {
    std::string_view bytes;
    std::uint64_t slot;
  };

  // Under mutex_: a stretch can be taken now (one is left, no failure, its slot is free).
  bool CanTake() const;
  Stretch TakeLocked();
  // Converts the stretch into its slot and hands it over.
  void Convert(const Stretch& stretch);
  void WriteNext(std::unique_lock<std::mutex>& lock);
  // Writes what is unwritten in whole pieces (with `all`, the rest too); false when a write failed.
  bool WritePieces(bool all);
  // Writes the rest of what is unwritten and frees its slots.
  void WriteRest(std::unique_lock<std::mutex>& lock);
  // Marks the slots before the first that still holds unwritten output as free again.
  void FreeWritten(std::unique_lock<std::mutex>& lock);
  void Help();
  void Stop();

  std::string_view folder_;
  GatherSink sink_;
  std::size_t stretchSize_;
  std::size_t writePiece_;
  std::function<void(std::string_view)> converted_;
  std::vector<Unwritten> unwritten_;  // the writer's own
  std::size_t unwrittenBytes_ = 0;
  std::vector<std::string_view> parts_;  // of the write being put together

  mutable std::mutex mutex_;
  std::condition_variable ready_;     // a slot was handed over (the writer waits)
  std::condition_variable slotFree_;  // a slot was written (the helpers wait)
  std::vector<std::unique_ptr<Slot>> slots_;  // stretch i goes into slot i % size
  std::string_view rest_;             // not handed out yet (under mutex_)
  std::uint64_t taken_ = 0;           // stretches handed out (under mutex_)
  std::uint64_t handed_ = 0;          // stretches handed to the writer, in order (under mutex_)
  std::uint64_t written_ = 0;         // stretches written whole, their slots free (under mutex_)
  std::uint64_t letters_ = 0;         // (under mutex_)
  bool stopping_ = false;             // (under mutex_)
  bool failed_ = false;               // (under mutex_)
  std::vector<std::thread> helpers_;
};

}  // namespace quernel

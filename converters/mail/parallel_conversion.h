#pragma once
// A folder that lies whole in memory (a mapped file), converted by several threads at once. It is
// cut into stretches that each end right after an LF, so every stretch begins a line and converts
// on its own exactly as it does within the whole folder. Each thread converts a stretch into a
// buffer of its own and writes it at its place in the output itself, so the bytes the kernel
// copies are still in that core's cache; the places are handed out in the folder's order, and
// what is written is always the output of the stretches up to some point, nothing after a gap.
//
// The calling thread takes part through Step(), so it can poll the machine between stretches.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quernel {

// Writes the bytes at an offset of the output; false when it could not write all of them. Called
// from several threads at once, or one call at a time in the folder's order (a stream).
using PlacedSink = std::function<bool(std::string_view bytes, std::uint64_t offset)>;

enum class SinkOrder { AnyOrder, InOrder };

class ParallelConversion {
public:
  static constexpr std::size_t kStretch = std::size_t{1} << 18;

  // `threads` counts the calling thread; 1 converts on it alone.
  ParallelConversion(std::string_view folder, PlacedSink sink, unsigned threads, std::size_t stretch = kStretch,
                     SinkOrder order = SinkOrder::AnyOrder);
  // Lets every helper finish the stretch it is on, then waits for them.
  ~ParallelConversion();
  ParallelConversion(const ParallelConversion&) = delete;
  ParallelConversion& operator=(const ParallelConversion&) = delete;

  // Converts and writes one stretch on the calling thread; false when none was left.
  bool Step();
  // Waits until every stretch is written.
  void Finish();
  // The letters of the stretches placed so far.
  std::uint64_t letters() const { return letters_.load(std::memory_order_relaxed); }
  bool failed() const { return failed_.load(); }
  // How much of the folder, from its start, no thread reads any more.
  std::size_t doneWith() const { return doneWith_.load(std::memory_order_relaxed); }

private:
  struct Stretch {
    std::string_view bytes;
    std::uint64_t index = 0;
    std::size_t end = 0;  // where it ends in the folder
  };

  bool Take(Stretch& stretch);
  void Convert(const Stretch& stretch, std::string& out);
  void Help();
  void Stop();

  std::string_view folder_;
  std::string_view rest_;  // not handed out yet (under mutex_)
  PlacedSink sink_;
  std::size_t stretchSize_;
  SinkOrder order_;
  std::string out_;  // the calling thread's buffer

  std::mutex mutex_;
  std::condition_variable placed_;
  std::uint64_t taken_ = 0;         // stretches handed out (under mutex_)
  std::uint64_t placedCount_ = 0;   // stretches given their place (under mutex_)
  std::uint64_t nextOffset_ = 0;    // (under mutex_)
  std::uint64_t written_ = 0;       // stretches written (under mutex_)
  bool stopping_ = false;           // (under mutex_)
  std::atomic<std::uint64_t> letters_{0};
  std::atomic<std::size_t> doneWith_{0};
  std::atomic<bool> failed_{false};
  std::vector<std::thread> helpers_;
};

}  // namespace quernel

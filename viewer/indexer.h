#pragma once
// Indexes a text on its file behind the viewer, on the spare processors: the part to index is cut
// into stretches of the file, each indexed by whichever thread is free (its lines are those that
// begin in it, so no stretch waits for the one before), and published in text order as soon as
// all before it are. A text that grows is indexed on from its last confirmed line when asked.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "viewer/line_index.h"
#include "viewer/piece_cursor.h"

namespace sivo {

class Indexer {
public:
  // A job of at most this many bytes is indexed at once, on the thread that starts it.
  static constexpr std::uint64_t kAtOnceBytes = std::uint64_t{64} << 10;

  struct Settings {
    unsigned threads = 1;
    std::uint64_t stretchBytes = std::uint64_t{16} << 20;
    bool held = false;  // waits for Release before it starts (a test looks at the text before)
    std::size_t cursorBytes = kCursorBuffer;  // each thread's window of the text
  };
  Indexer(const TextSource& source, ReadMode mode, EncodingJudge& judge, LineIndex& index, Settings settings);
  ~Indexer();
  Indexer(const Indexer&) = delete;
  Indexer& operator=(const Indexer&) = delete;

  // Indexes from where the index stands up to dataEnd, the text's size now. Only when idle.
  void Start(std::uint64_t dataEnd);
  bool busy() const;
  // Until the job that runs is done.
  void Wait();
  void Release();
  // The index stopped for memory or the line limit; nothing more is indexed.
  bool cut() const;
  // The data end of the last job started.
  std::uint64_t dataEnd() const;

private:
  void Work();
  Stretch IndexStretch(std::size_t k, std::uint64_t from, std::uint64_t until, std::uint64_t dataEnd);
  // Publishes the stretches done in order; under mutex_.
  void Publish();

  const TextSource& source_;
  const ReadMode mode_;
  EncodingJudge& judge_;
  LineIndex& index_;
  const Settings settings_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool held_, stopping_ = false, cut_ = false;
  std::atomic<bool> stopNow_{false};
  // The job: stretches of [jobStart_, jobEnd_).
  std::uint64_t jobStart_ = 0, jobEnd_ = 0;
  std::size_t stretches_ = 0, nextStretch_ = 0, published_ = 0;
  std::uint64_t job_ = 0;  // a stretch of an earlier job is not published
  std::vector<std::optional<Stretch>> results_;
  std::vector<std::thread> threads_;
};

}  // namespace sivo

#pragma once
// Writing behind the program: bytes are gathered into one of two blocks, and a full block is
// written by a second thread while the program fills the other, so that the kernel's copy of the
// data and the program's work overlap. Only the sink runs on that thread, and it has the sink to
// itself: the program must not touch what the sink writes to until Finish() has returned. The
// program's logic stays on its own thread; waiting for a block that is still being written is
// waiting for the write, as a plain blocking write would.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/types/page_buffer.h"

namespace pc {

class WriteBehind {
public:
  // Takes a block of bytes; returns false when it could not take all of them.
  using Sink = std::function<bool(std::string_view)>;

  WriteBehind(Sink sink, std::size_t blockSize);
  // Writes what is still gathered, then ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Gathers the bytes; false once a write has failed (everything after it is dropped).
  bool Write(std::string_view bytes);
  // Writes everything gathered and waits until it is written; false when any write failed.
  bool Finish();

private:
  void HandOver();
  void Run();

  Sink sink_;
  std::size_t blockSize_;
  PageBuffer blocks_[2];  // on a page: the kernel copies those fastest
  int filling_ = 0;
  std::size_t used_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The block being written (under mutex_): its bytes, until the thread is done with them.
  const char* handed_ = nullptr;
  std::size_t handedSize_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace pc

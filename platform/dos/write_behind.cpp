/*
 * Passes blocks between the program's thread and a writing thread through handed_: non-null means
 * the writer still owns that block, null that the next may be given. filling_ and used_ belong to
 * the program's side and need no lock.
 */
#include "platform/dos/write_behind.h"

#include <algorithm>
#include <cstring>

namespace pc {

WriteBehind::WriteBehind(Sink sink, std::size_t blockSize)
    : sink_(std::move(sink)), blockSize_(std::max<std::size_t>(blockSize, 1)) {
  for (auto& block : blocks_) block = PageBuffer(blockSize_);
  thread_ = std::thread([this] { Run(); });
}

WriteBehind::~WriteBehind() {
  // Finish leaves no block handed over, so the thread finds stopping_ set with nothing to write
  // and returns.
  Finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool WriteBehind::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), blockSize_ - used_);
    std::memcpy(blocks_[filling_].data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == blockSize_) HandOver();
  }
  std::lock_guard lock(mutex_);
  return !failed_;
}

// Gives the filled block to the thread once it is done with the one before, and goes on with the
// other block.
void WriteBehind::HandOver() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return handed_ == nullptr; });
    // After a failure the block is not handed over but simply reused, which drops its bytes.
    if (!failed_) {
      handed_ = blocks_[filling_].data();
      handedSize_ = used_;
    }
  }
  changed_.notify_all();
  filling_ ^= 1;
  used_ = 0;
}

bool WriteBehind::Finish() {
  if (used_ != 0) HandOver();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_ == nullptr; });
  return !failed_;
}

void WriteBehind::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handed_ != nullptr || stopping_; });
    if (handed_ == nullptr) return;  // stopping, and nothing left to write
    std::string_view block(handed_, handedSize_);
    // The sink runs unlocked, so the program can go on filling the other block meanwhile.
    lock.unlock();
    bool ok = sink_(block);
    lock.lock();
    if (!ok) failed_ = true;
    handed_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace pc

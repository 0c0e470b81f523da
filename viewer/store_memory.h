#pragma once
// The memory of a text: its blocks, raw buffers and copies are carved one after the other out of
// a few large regions instead of being asked for one by one. A large text then costs a few dozen
// requests to the host, taken in huge pages where the host has them, and is released region by
// region. Every piece is charged to the load's budget at its own size, so the points at which a
// load stops for memory are those of the pieces.
//
// When the text's size is known, the region the load will fill next is made ready (its pages
// given and cleared by the host) by helper threads while the load fills the current one, one
// helper for each processor the process has to spare beside the load's own threads, up to a few
// (without one, clearing the pages where they are first filled costs less, as they are then at
// hand). The helpers only prepare memory. The load's own threads (Blockread's reading and
// cutting) may take pieces at the same time.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "viewer/text_store.h"

namespace sivo {

class MemoryBudget;

// The head of one region; its bytes follow it.
struct StoreRegion {
  StoreRegion* previous;  // the region taken before this one
  std::size_t size;       // bytes of the whole region, head included
  std::size_t used;       // bytes handed out, head included
};

class StoreMemory {
public:
  // loadThreads: how many threads the load itself runs.
  StoreMemory(TextStore& store, MemoryBudget& budget, unsigned loadThreads = 1);
  ~StoreMemory();
  StoreMemory(const StoreMemory&) = delete;
  StoreMemory& operator=(const StoreMemory&) = delete;

  // The most helpers that make a region ready at once.
  static constexpr unsigned kMostHelpers = 4;

  // n bytes, 16-byte aligned and zeroed, charged to the budget; null when they are not in it or
  // the host has none.
  void* Take(std::size_t n);
  // The text's size in bytes when known beforehand, and how many of them have been read so far:
  // the regions are sized for what is still to come.
  void Expect(std::uint64_t textBytes);
  void Progress(std::uint64_t bytesRead);
  // Makes the next huge page of the region being filled ready ahead of the filling: work for a
  // thread of the load that would otherwise wait for the other. False when nothing is left to do.
  bool PrepareSome();

private:
  StoreRegion* NewRegion(std::size_t atLeast);
  // The bytes the rest of the text is expected to take (0: not known).
  std::uint64_t StillNeeded() const;
  void PrepareSpare(std::size_t afterRegion);
  void JoinHelpers();
  void DropSpare();

  TextStore& store_;
  MemoryBudget& budget_;
  std::mutex mutex_;  // over everything below and the store's regions
  std::uint64_t textBytes_ = 0, bytesRead_ = 0, charged_ = 0;
  std::size_t nextSize_ = 0;
  unsigned helperCount_;
  void* spare_ = nullptr;  // the next region, made ready by the helpers
  std::size_t spareSize_ = 0;
  std::uint8_t* preparedTo_ = nullptr;  // in the region being filled, made ready up to here
  std::thread helpers_[kMostHelpers];
};

// Gives every region of the store back to the host.
void ReleaseRegions(TextStore& store);

}  // namespace sivo

#include "viewer/store_memory.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/dos/host_processors.h"
#include "viewer/loader_support.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace sivo {

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kHead = (sizeof(StoreRegion) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kFirstRegion = std::size_t{256} << 10;
constexpr std::size_t kLargestRegion = std::size_t{64} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr unsigned kMostHelpers = StoreMemory::kMostHelpers;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Under the address checker a region's bytes are out of bounds until they are handed out (the
// ASAN_ macros do nothing in other builds), so an access past the last piece, or into the padding
// after a piece, is caught by the same region code the shipped program runs.
void* MapRegion(std::size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (size >= kHugePage) madvise(p, size, MADV_HUGEPAGE);
  ASAN_POISON_MEMORY_REGION(static_cast<std::uint8_t*>(p) + kHead, size - kHead);
  return p;
}
void UnmapRegion(void* p, std::size_t size) {
  ASAN_UNPOISON_MEMORY_REGION(p, size);
  munmap(p, size);
}

// As many helpers as there are processors beside the load's threads, up to a few.
unsigned HelperCount(unsigned loadThreads) {
  unsigned spare = pc::UsableProcessors() > loadThreads ? pc::UsableProcessors() - loadThreads : 0;
  return std::min(spare, kMostHelpers);
}

}  // namespace

StoreMemory::StoreMemory(TextStore& store, MemoryBudget& budget, unsigned loadThreads)
    : store_(store), budget_(budget), helperCount_(HelperCount(loadThreads)) {}

StoreMemory::~StoreMemory() { DropSpare(); }

void StoreMemory::Expect(std::uint64_t textBytes) {
  std::lock_guard lock(mutex_);
  textBytes_ = textBytes;
}

void StoreMemory::Progress(std::uint64_t bytesRead) {
  std::lock_guard lock(mutex_);
  bytesRead_ = bytesRead;
}

std::uint64_t StoreMemory::StillNeeded() const {
  if (textBytes_ == 0 || bytesRead_ >= textBytes_) return 0;
  std::uint64_t left = textBytes_ - bytesRead_;
  // What the text has taken per byte so far (blocks and copies beside the bytes themselves).
  if (bytesRead_ > 0 && charged_ > bytesRead_)
    left = static_cast<std::uint64_t>(static_cast<double>(left) * static_cast<double>(charged_) / static_cast<double>(bytesRead_));
  return left;
}

void StoreMemory::DropSpare() {
  JoinHelpers();
  if (spare_) UnmapRegion(spare_, spareSize_);
  spare_ = nullptr;
}

// Maps the region after the one just taken and has the helpers make its pages ready, when the rest
// of the text will need it and the budget holds both.
void StoreMemory::PrepareSpare(std::size_t afterRegion) {
  if (helperCount_ == 0) return;
  std::uint64_t needed = StillNeeded();
  if (needed <= afterRegion) return;
  std::size_t size = RoundUp(static_cast<std::size_t>(std::min<std::uint64_t>(needed - afterRegion, kLargestRegion)), kPage);
  if (size < kHugePage || !budget_.AtLeast(std::uint64_t{afterRegion} + size)) return;
  spare_ = MapRegion(size);
  if (!spare_) return;
  spareSize_ = size;
  // In as many parts as there are helpers, each of whole huge pages: the host clears pages on
  // several processors at once.
  std::size_t part = RoundUp((size + helperCount_ - 1) / helperCount_, kHugePage);
  for (unsigned k = 0; k < helperCount_ && k * part < size; ++k) {
    auto* from = static_cast<std::uint8_t*>(spare_) + k * part;
    std::size_t length = std::min(part, size - k * part);
    try {
      helpers_[k] = std::thread([from, length] { madvise(from, length, MADV_POPULATE_WRITE); });
    } catch (const std::system_error&) {
      // No thread to be had: the rest is made ready page by page as the load fills it.
      break;
    }
  }
}

bool StoreMemory::PrepareSome() {
  std::uint8_t* from = nullptr;
  std::size_t length = 0;
  {
    std::lock_guard lock(mutex_);
    auto* region = reinterpret_cast<std::uint8_t*>(store_.regions);
    if (!region) return false;
    // From the huge page after the one being filled on.
    auto filling = reinterpret_cast<std::uintptr_t>(region + store_.regions->used);
    auto* next = reinterpret_cast<std::uint8_t*>(RoundUp(filling + 1, kHugePage));
    from = std::max(next, preparedTo_);
    std::uint8_t* end = region + store_.regions->size;
    if (from >= end) return false;
    length = std::min<std::size_t>(kHugePage, static_cast<std::size_t>(end - from));
    preparedTo_ = from + length;
  }
  madvise(from, length, MADV_POPULATE_WRITE);
  return true;
}

void StoreMemory::JoinHelpers() {
  for (std::thread& helper : helpers_)
    if (helper.joinable()) helper.join();
}

StoreRegion* StoreMemory::NewRegion(std::size_t atLeast) {
  void* p = nullptr;
  std::size_t size = 0;
  if (spare_ && spareSize_ >= atLeast) {
    JoinHelpers();
    p = std::exchange(spare_, nullptr);
    size = spareSize_;
  } else {
    DropSpare();
    // Regions grow with the text, up to what its rest is expected to need and the budget holds.
    if (nextSize_ == 0) nextSize_ = kFirstRegion;
    size = nextSize_;
    nextSize_ = std::min(nextSize_ * 2, kLargestRegion);
    size = std::max<std::size_t>(size, RoundUp(static_cast<std::size_t>(std::min<std::uint64_t>(StillNeeded(), kLargestRegion)), kPage));
    std::uint64_t left = budget_.left() / kPage * kPage;
    if (size > left) size = static_cast<std::size_t>(left);
    size = std::max(RoundUp(atLeast, kPage), size);
    p = MapRegion(size);
    if (!p && size > atLeast) p = MapRegion(size = RoundUp(atLeast, kPage));
    if (!p) return nullptr;
  }
  auto* region = static_cast<StoreRegion*>(p);
  region->previous = store_.regions;
  region->size = size;
  region->used = kHead;
  store_.regions = region;
  preparedTo_ = nullptr;
  PrepareSpare(size);
  return region;
}

void* StoreMemory::Take(std::size_t n) {
  std::lock_guard lock(mutex_);
  std::size_t charged = RoundUp(n, kAlign);
  if (!budget_.AtLeast(charged)) return nullptr;
  StoreRegion* region = store_.regions;
  if (!region || region->size - region->used < charged) {
    region = NewRegion(kHead + charged);
    if (!region) return nullptr;
  }
  void* p = reinterpret_cast<std::uint8_t*>(region) + region->used;
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  region->used += charged;
  budget_.Charge(charged);
  charged_ += charged;
  return p;
}

void ReleaseRegions(TextStore& store) {
  for (StoreRegion* r = store.regions; r;) {
    StoreRegion* previous = r->previous;
    UnmapRegion(r, r->size);
    r = previous;
  }
  store.regions = nullptr;
}

}  // namespace sivo

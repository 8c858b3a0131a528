#include "platform/physics/internal/bullet_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "platform/core/assert.h"

#if defined(__SANITIZE_ADDRESS__)
#define DW_BULLET_PLAIN_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DW_BULLET_PLAIN_ALLOCATION 1
#endif
#endif

namespace dw {

namespace {

// Every block starts with this header, right before the address handed out: the size class it
// goes back to on free and, for a large block, where the heap's block starts.
struct alignas(kBulletPooledAlignment) BlockHeader {
  void* heapBlock;
  uint32_t sizeClass;
  uint32_t marker;
};
static_assert(sizeof(BlockHeader) == kBulletPooledAlignment);
static_assert(alignof(std::max_align_t) >= kBulletPooledAlignment, "malloc must align pooled blocks");

constexpr uint32_t kMarker = 0xB10C5EEDu;
constexpr uint32_t kLargeClass = 0xFFFFFFFFu;

// An empty free list takes this many bytes of blocks from the heap at once (at least one block),
// so a burst of new contacts costs a few heap calls instead of one per block.
constexpr size_t kSlabBytes = 16384;

// Sizes step by 16 bytes up to 128, then by a quarter of each power of two: past 128 bytes a
// block is at most a quarter larger than what was asked.
constexpr size_t kClassCount = 8 + 4 * 7;
constexpr std::array<size_t, kClassCount> MakeClassSizes() {
  std::array<size_t, kClassCount> sizes{};
  size_t i = 0;
  for (size_t s = 16; s <= 128; s += 16) sizes[i++] = s;
  for (size_t base = 128; base < kBulletPooledMax; base *= 2)
    for (size_t q = 1; q <= 4; ++q) sizes[i++] = base + base / 4 * q;
  return sizes;
}
constexpr std::array<size_t, kClassCount> kClassSizes = MakeClassSizes();
static_assert(kClassSizes.back() == kBulletPooledMax);

uint32_t SizeClass(size_t size) {
  uint32_t lo = 0, hi = kClassCount - 1;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (kClassSizes[mid] < size) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

struct FreeBlock {
  FreeBlock* next;
};

// Plain data with constant initialisation and no destructor: Bullet objects that live until the
// program exits are freed after every other static is gone.
struct Pool {
  std::mutex lock;
  std::array<FreeBlock*, kClassCount> free{};
  BulletMemoryStats stats;
  bool installed = false;
};
constinit Pool gPool;

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* AllocLarge(size_t size, size_t alignment) {
  const size_t slack = alignment > kBulletPooledAlignment ? alignment : 0;
  auto* heap = static_cast<char*>(std::malloc(sizeof(BlockHeader) + size + slack));
  if (!heap) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(heap) + sizeof(BlockHeader);
  start = (start + alignment - 1) & ~(uintptr_t{alignment} - 1);
  void* block = reinterpret_cast<void*>(start);
  *HeaderOf(block) = BlockHeader{heap, kLargeClass, kMarker};
  return block;
}

// Fills an empty free list from one slab of the heap; the slab's blocks stay with the list for
// good. Called with the pool's lock held.
void Refill(uint32_t sizeClass) {
  const size_t stride = sizeof(BlockHeader) + kClassSizes[sizeClass];
  const size_t count = std::max<size_t>(1, kSlabBytes / stride);
  auto* slab = static_cast<char*>(std::malloc(stride * count));
  if (!slab) return;
  ++gPool.stats.heapAllocations;
  gPool.stats.pooledBytes += stride * count;
  for (size_t i = count; i-- > 0;) {
    auto* header = reinterpret_cast<BlockHeader*>(slab + i * stride);
    *header = BlockHeader{nullptr, sizeClass, kMarker};
    auto* block = reinterpret_cast<FreeBlock*>(header + 1);
    block->next = gPool.free[sizeClass];
    gPool.free[sizeClass] = block;
  }
}

[[maybe_unused]] void* AllocHook(size_t size, int alignment) { return BulletAlloc(size, alignment); }
[[maybe_unused]] void FreeHook(void* block) { BulletFree(block); }

// Bullet allocates nothing before main, so installing while statics start up comes before any
// Bullet object of a program that links the physics library.
[[maybe_unused]] const bool gInstalledAtStart = (InstallBulletAllocator(), true);

}  // namespace

void InstallBulletAllocator() {
#ifndef DW_BULLET_PLAIN_ALLOCATION
  std::lock_guard<std::mutex> hold(gPool.lock);
  if (gPool.installed) return;
  gPool.installed = true;
  // Bullet's aligned entry point is the only one it allocates through; the plain pair is only
  // what its default aligned allocator builds on.
  btAlignedAllocSetCustomAligned(AllocHook, FreeHook);
#endif
}

bool IsBulletAllocatorInstalled() {
  std::lock_guard<std::mutex> hold(gPool.lock);
  return gPool.installed;
}

void* BulletAlloc(size_t size, int alignment) {
  const size_t align = alignment > kBulletPooledAlignment ? static_cast<size_t>(alignment)
                                                          : static_cast<size_t>(kBulletPooledAlignment);
  DW_ASSERT((align & (align - 1)) == 0, "Bullet asked for an alignment that is not a power of two");
  std::lock_guard<std::mutex> hold(gPool.lock);
  ++gPool.stats.requests;
  if (size > kBulletPooledMax || align > kBulletPooledAlignment) {
    void* block = AllocLarge(size, align);
    if (block) ++gPool.stats.heapAllocations;
    return block;
  }
  const uint32_t sizeClass = SizeClass(size);
  if (!gPool.free[sizeClass]) Refill(sizeClass);
  FreeBlock* block = gPool.free[sizeClass];
  if (!block) return nullptr;
  gPool.free[sizeClass] = block->next;
  return block;
}

void BulletFree(void* block) {
  if (!block) return;
  BlockHeader* header = HeaderOf(block);
  DW_ASSERT(header->marker == kMarker, "Bullet freed a block its allocator did not hand out");
  if (header->sizeClass == kLargeClass) {
    std::free(header->heapBlock);
    return;
  }
  std::lock_guard<std::mutex> hold(gPool.lock);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = gPool.free[header->sizeClass];
  gPool.free[header->sizeClass] = freed;
}

BulletMemoryStats BulletMemory() {
  std::lock_guard<std::mutex> hold(gPool.lock);
  return gPool.stats;
}

}  // namespace dw

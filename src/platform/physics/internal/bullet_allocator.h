#pragma once
// Bullet's memory: size-classed free lists that keep the blocks Bullet frees and hand them out
// again, so new pairs, contact algorithms and manifolds in steady play reuse memory instead of
// asking the C heap. Not for use outside platform/physics (and its tests and benches).

#include <cstddef>
#include <cstdint>

namespace dw {

/// Largest request, in bytes, that the free lists keep; bigger blocks go straight to malloc
/// and back to free.
inline constexpr size_t kBulletPooledMax = 16384;

/// Alignment, in bytes, of every block the free lists hand out; a request for more is served
/// as a large block.
inline constexpr int kBulletPooledAlignment = 16;

/// Makes Bullet allocate through BulletAlloc and BulletFree. Runs by itself before main in any
/// program that links the physics library, before any Bullet object exists; later calls do
/// nothing, and the hooks are never swapped afterwards (Bullet frees through the same hooks).
/// Under AddressSanitizer it does nothing, so Bullet's memory stays visible to it.
void InstallBulletAllocator();

/// True when Bullet allocates through BulletAlloc (false under AddressSanitizer).
bool IsBulletAllocatorInstalled();

/// A block of at least `size` bytes aligned to `alignment` (a power of two; 0 or 1 mean none),
/// taken from the free list of its size class, which refills itself from the heap a slab at a
/// time when empty. Null only when the heap is out of memory. Safe to call from any thread.
void* BulletAlloc(size_t size, int alignment);

/// Returns a block from BulletAlloc to its free list (large blocks to the heap); null is ignored.
void BulletFree(void* block);

/// What the allocator has done since the process started.
struct BulletMemoryStats {
  uint64_t requests = 0;         ///< blocks handed out
  uint64_t heapAllocations = 0;  ///< calls to malloc: slabs that fill a free list, and large blocks
  uint64_t pooledBytes = 0;      ///< bytes of slabs taken from the heap, their blocks free or in use
};

/// A snapshot of the allocator's figures.
BulletMemoryStats BulletMemory();

}  // namespace dw

#pragma once
// Heap allocation counter for benchmarks: every operator new of the program adds one.
#include <atomic>

namespace dwbench {
extern std::atomic<long long> gAllocations;
inline long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace dwbench

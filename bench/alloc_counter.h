#pragma once
// Heap allocation counter for benchmarks: every malloc, calloc, realloc and aligned allocation
// of the program adds one, whoever calls it (operator new, SQLite, SDL, Detour, stb), on any
// thread.
#include <atomic>

namespace dwbench {
extern std::atomic<long long> gAllocations;
extern std::atomic<long long> gOtherThreadAllocations;
inline long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }
/// Makes the calling thread the one whose allocations OtherThreadAllocations leaves out.
void MarkMainThread();
/// Allocations made on threads other than the one MarkMainThread named (all, before it is called).
inline long long OtherThreadAllocations() { return gOtherThreadAllocations.load(std::memory_order_relaxed); }
/// CPU time of every thread of the process so far, in seconds (for work split over threads).
double ProcessCpuSeconds();
}  // namespace dwbench

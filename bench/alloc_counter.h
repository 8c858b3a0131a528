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
/// While on, every allocation made on any thread records its call stack (the first 24 frames),
/// counted by distinct stack. Costs a stack walk per allocation, so only diagnostic runs use it.
void RecordSites(bool on);
/// Writes the `top` most frequent stacks recorded so far, with their counts and symbols, to
/// stderr, and forgets them.
void PrintSites(int top);
/// CPU time of every thread of the process so far, in seconds (for work split over threads).
double ProcessCpuSeconds();
}  // namespace dwbench

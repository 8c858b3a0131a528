// Counts heap allocations of the whole program: the C allocator's entry points are replaced by
// ones that count and hand over to glibc's own, and operator new goes through malloc.
#include "alloc_counter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace dwbench {
std::atomic<long long> gAllocations{0};
std::atomic<long long> gOtherThreadAllocations{0};
// True for each thread until MarkMainThread has run, so early allocations count as made elsewhere;
// afterwards only the marked thread gets false.
bool OnOtherThread();
void RecordSite();
namespace {
// Guards gMain: the id is written first and the flag set with release order, so a thread that
// reads true with acquire order also sees the finished id.
std::atomic<bool> gMainMarked{false};
pthread_t gMain{};
}  // namespace
bool OnOtherThread() {
  return !gMainMarked.load(std::memory_order_acquire) || !pthread_equal(gMain, pthread_self());
}
void MarkMainThread() {
  gMain = pthread_self();
  gMainMarked.store(true, std::memory_order_release);
}
namespace {
// Recorded stacks: a fixed open-addressed table, so recording never allocates itself.
constexpr int kDepth = 24;
constexpr size_t kSlots = 4096;
// One distinct stack on one side of the main/other split. A count of zero marks the slot as free,
// which is why clearing the table is just resetting its entries.
struct Site {
  size_t hash = 0;
  long long count = 0;
  int depth = 0;
  bool mainThread = false;
  void* frames[kDepth]{};
};
Site gSites[kSlots];
std::atomic<bool> gRecording{false};
std::atomic_flag gSitesLock = ATOMIC_FLAG_INIT;
// Set while this thread is inside RecordSite. A stack walk that allocates comes back through
// malloc; the flag ends that inner call before it can recurse or spin on a lock its own thread
// holds. Such allocations still raise the totals.
thread_local bool tInHook = false;
}  // namespace

void RecordSite() {
  if (!gRecording.load(std::memory_order_relaxed) || tInHook) return;
  tInHook = true;
  // Two entries more than are kept: a full walk of 26 frames leaves n = 24 after the two skipped
  // ones.
  void* frames[kDepth + 2];
  // Skip this function and Count().
  int n = backtrace(frames, kDepth + 2) - 2;
  if (n <= 0) {
    // A stack the unwinder cannot walk is counted under one empty stack.
    n = 0;
  }
  {
    size_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ reinterpret_cast<size_t>(frames[i + 2])) * 1099511628211ull;
    const bool main = !OnOtherThread();
    // Flips the lowest bit for the main thread, so the same stack reached from main and from
    // another thread lands in two entries.
    h ^= main ? 1 : 0;
    while (gSitesLock.test_and_set(std::memory_order_acquire)) {
    }
    // Linear probing from the hash's slot: a hash of 4097 tries slot 1, then 2, and so on. A free
    // slot is claimed and then matches its own hash below, so its count starts at 1. If all slots
    // hold other hashes, the loop ends and this allocation is left out of the table.
    for (size_t probe = 0; probe < kSlots; ++probe) {
      Site& s = gSites[(h + probe) % kSlots];
      if (s.count == 0) {
        s.hash = h;
        s.depth = n;
        s.mainThread = main;
        std::memcpy(s.frames, frames + 2, sizeof(void*) * static_cast<size_t>(n));
      }
      if (s.hash == h) {
        ++s.count;
        break;
      }
    }
    gSitesLock.clear(std::memory_order_release);
  }
  tInHook = false;
}

void RecordSites(bool on) {
  if (on) {
    // The first stack walk loads the unwinder, which allocates; do it before recording.
    void* warm[4];
    backtrace(warm, 4);
  }
  gRecording.store(on, std::memory_order_release);
}

void PrintSites(int top) {
  // Recording stops while the table is read, since printing and demangling may allocate and would
  // add their own stacks; the former state is restored at the end.
  const bool was = gRecording.exchange(false);
  Site* order[kSlots];
  size_t used = 0;
  long long total = 0;
  for (Site& s : gSites)
    if (s.count > 0) {
      order[used++] = &s;
      total += s.count;
    }
  std::sort(order, order + used, [](const Site* a, const Site* b) { return a->count > b->count; });
  std::fprintf(stderr, "allocation sites: %lld allocations from %zu stacks\n", total, used);
  for (size_t i = 0; i < used && i < static_cast<size_t>(top); ++i) {
    const Site& s = *order[i];
    std::fprintf(stderr, "--- %lld allocations (%s thread)\n", s.count, s.mainThread ? "main" : "other");
    for (int f = 0; f < s.depth; ++f) {
      Dl_info info{};
      const char* name = "?";
      char* demangled = nullptr;
      uintptr_t offset = 0;
      const char* module = "?";
      if (dladdr(s.frames[f], &info) != 0) {
        module = info.dli_fname ? std::strrchr(info.dli_fname, '/') + 1 : "?";
        // Distance from the module's load address, which stays the same between runs even when the
        // module is loaded elsewhere.
        offset = reinterpret_cast<uintptr_t>(s.frames[f]) - reinterpret_cast<uintptr_t>(info.dli_fbase);
        if (info.dli_sname) {
          int status = 0;
          // Returns a malloc'd buffer, released after printing, or null for a name that is not a
          // mangled C++ one, in which case the raw symbol is printed.
          demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
          name = demangled ? demangled : info.dli_sname;
        }
      }
      std::fprintf(stderr, "  %s+0x%lx %.160s\n", module, static_cast<unsigned long>(offset), name);
      std::free(demangled);
    }
  }
  for (Site& s : gSites) s = Site{};
  gRecording.store(was);
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace dwbench

extern "C" {
// glibc's own entry points. The replacements below must call these, because calling malloc from
// malloc would recurse without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

namespace {
void Count() {
  dwbench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (dwbench::OnOtherThread()) dwbench::gOtherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
  dwbench::RecordSite();
}
}  // namespace

void* malloc(size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
// Adds one per call, even when the block is resized in place.
void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
// Leaves the counting to memalign, as posix_memalign does; a Count() here would add two for one
// allocation.
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = memalign(alignment, n);
  // Failure is reported through the return value, and *out keeps its old content.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
// Not counted: the totals only grow, so a difference of two readings is the number of allocations
// made, not of blocks still held.
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t n) {
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte. The count is made inside malloc.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

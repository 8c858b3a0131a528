// Counts heap allocations of the whole program: the C allocator's entry points are replaced by
// ones that count and hand over to glibc's own, and operator new goes through malloc.
#include "alloc_counter.h"

#include <pthread.h>

#include <cstdlib>
#include <ctime>
#include <new>

namespace dwbench {
std::atomic<long long> gAllocations{0};
std::atomic<long long> gOtherThreadAllocations{0};
bool OnOtherThread();
namespace {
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
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace dwbench

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

namespace {
void Count() {
  dwbench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (dwbench::OnOtherThread()) dwbench::gOtherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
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
void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  Count();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t n) {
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

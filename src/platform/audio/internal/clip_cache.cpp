#include "platform/audio/internal/clip_cache.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace dw {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'D', 'W', 'C', 'L', 'I', 'P', '0', '1'};

struct Header {
  char magic[8];
  uint64_t key;
  uint64_t count;
  uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

fs::path FileFor(const fs::path& folder, uint64_t key) { return folder / fmt::format("{:016x}.pcm", key); }

// Unmaps the file when the last clip holding it goes.
struct Mapping {
  void* address = nullptr;
  size_t size = 0;
  ~Mapping() {
    if (address) munmap(address, size);
  }
};

std::optional<ClipSamples> Map(int fd, size_t fileSize, uint64_t count) {
  void* address = mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return std::nullopt;
  auto mapping = std::make_shared<Mapping>();
  mapping->address = address;
  mapping->size = fileSize;
  ClipSamples s;
  s.data = reinterpret_cast<const int16_t*>(static_cast<const char*>(address) + sizeof(Header));
  s.count = static_cast<size_t>(count);
  s.keep = std::move(mapping);
  return s;
}

struct File {
  int fd = -1;
  explicit File(int f) : fd(f) {}
  ~File() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

uint64_t HashClipBytes(const void* bytes, size_t size, uint64_t seed) {
  // Eight bytes at a time with a multiply-xor mix: fast enough to check a cached music bed on
  // every start, and sensitive to every byte.
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint64_t h = seed ^ (size * 0x9e3779b97f4a7c15ull);
  auto mix = [&](uint64_t v) {
    h ^= v * 0xff51afd7ed558ccdull;
    h = (h << 31 | h >> 33) * 0xc4ceb9fe1a85ec53ull;
  };
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    mix(v);
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < size; ++k) tail |= static_cast<uint64_t>(p[i + k]) << (8 * k);
  mix(tail ^ 0x1234567);
  h ^= h >> 29;
  return h;
}

std::optional<ClipSamples> ReadCachedClip(const fs::path& folder, uint64_t key) {
  File f(open(FileFor(folder, key).c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) return std::nullopt;
  struct stat st {};
  Header h{};
  if (fstat(f.fd, &st) != 0 || pread(f.fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h))
    return std::nullopt;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.count == 0 ||
      static_cast<uint64_t>(st.st_size) != sizeof(Header) + h.count * sizeof(int16_t))
    return std::nullopt;
  // The checksum is read through a small buffer so that checking a file does not bring all of
  // it into the process's memory.
  std::vector<unsigned char> buffer(64 * 1024);
  uint64_t sum = key;
  for (off_t at = sizeof(Header); at < st.st_size;) {
    ssize_t n = pread(f.fd, buffer.data(), buffer.size(), at);
    if (n <= 0) return std::nullopt;
    sum = HashClipBytes(buffer.data(), static_cast<size_t>(n), sum);
    at += n;
  }
  if (sum != h.checksum) return std::nullopt;
  return Map(f.fd, static_cast<size_t>(st.st_size), h.count);
}

std::optional<ClipSamples> WriteCachedClip(const fs::path& folder, uint64_t key,
                                           std::span<const int16_t> samples) {
  if (samples.empty()) return std::nullopt;
  std::error_code ec;
  fs::create_directories(folder, ec);
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.count = samples.size();
  const size_t bytes = samples.size_bytes();
  // The checksum runs over the same 64 KiB pieces ReadCachedClip reads.
  uint64_t sum = key;
  const auto* data = reinterpret_cast<const unsigned char*>(samples.data());
  for (size_t at = 0; at < bytes; at += 64 * 1024)
    sum = HashClipBytes(data + at, std::min<size_t>(64 * 1024, bytes - at), sum);
  h.checksum = sum;
  // Several processes (or threads) may write the same clip: each writes its own file aside.
  fs::path target = FileFor(folder, key);
  fs::path aside = target;
  aside += fmt::format(".{}.{}.tmp", getpid(), std::hash<std::thread::id>{}(std::this_thread::get_id()));
  File f(open(aside.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (f.fd < 0) return std::nullopt;
  bool ok = write(f.fd, &h, sizeof h) == static_cast<ssize_t>(sizeof h);
  for (size_t at = 0; ok && at < bytes;) {
    ssize_t n = write(f.fd, data + at, bytes - at);
    ok = n > 0;
    if (ok) at += static_cast<size_t>(n);
  }
  if (!ok || rename(aside.c_str(), target.c_str()) != 0) {
    unlink(aside.c_str());
    return std::nullopt;
  }
  return Map(f.fd, sizeof(Header) + bytes, h.count);
}

}  // namespace dw

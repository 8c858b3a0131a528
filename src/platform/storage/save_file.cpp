/*
 * Frames a payload with a header and a trailing checksum, and moves whole files between memory and
 * disk. On saving, the bytes built by Wrap go to WriteBytes; on loading, ReadBytes fills a buffer
 * and Unwrap must accept it before its payload is decoded. No state is kept between calls, so the
 * byte offsets in Wrap and Unwrap are a contract: change one and the other must follow.
 */
#include "platform/storage/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace dw {
namespace {

constexpr std::string_view kMagic{"DWSAVE\x1a\n", 8};
// magic, version, name length, payload length, checksum
constexpr size_t kFixedBytes = 8 + 2 + 2 + 8 + 4;

// Entry i is the CRC state left after shifting byte i through eight steps. For example 0x80 shifts
// down to 1 in seven steps, and the eighth makes entry 128 equal to 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// Starting from all ones makes leading zero bytes count towards the result. Empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Emits the low byte first whatever the host's byte order: 0x0102 in 2 bytes becomes 02 01. Bits
// that do not fit in `bytes` are dropped.
void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Does no bounds check, so the caller must know that at + bytes fits in `in`. The cast through
// unsigned char keeps a byte of 0x80 or more from sign-extending over the higher bits.
uint64_t GetLe(std::string_view in, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

// A record name from a file, safe to print in a log line.
std::string Printable(std::string_view name) {
  std::string out;
  for (unsigned char c : name.substr(0, 64)) {
    if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else out += fmt::format("\\x{:02x}", c);
  }
  if (name.size() > 64) out += "...";
  return out;
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::string SaveFile::Wrap(std::string_view recordName, std::string_view payload) {
  std::string out;
  out.reserve(kFixedBytes + recordName.size() + payload.size());
  out.append(kMagic);
  PutLe(out, kFormatVersion, 2);
  PutLe(out, recordName.size(), 2);
  out.append(recordName);
  PutLe(out, payload.size(), 8);
  out.append(payload);
  // The checksum is computed before PutLe appends it, so it covers all bytes but its own four, the
  // same range Unwrap checks.
  PutLe(out, Crc32(out), 4);
  return out;
}

bool SaveFile::Unwrap(std::string_view file, std::string_view recordName, std::string_view origin,
                      std::string_view& payload) {
  auto refuse = [&](std::string_view why) {
    Log("save file {}: not loaded, {}", origin, why);
    return false;
  };
  // Compares only as many bytes as the file has, so a file cut off inside the magic is reported as
  // truncated, not as foreign. An empty file would match trivially and needs its own test.
  size_t magicPart = std::min(file.size(), kMagic.size());
  if (file.substr(0, magicPart) != kMagic.substr(0, magicPart) || file.empty())
    return refuse("it is not a save file of this game");
  if (file.size() < kFixedBytes) return refuse("the file is truncated");
  // Tested before the lengths and checksum, since a newer format may lay those out differently.
  auto version = static_cast<uint16_t>(GetLe(file, 8, 2));
  if (version == 0 || version > kFormatVersion)
    return refuse(
        fmt::format("it was written in format {} (this build reads up to {})", version, kFormatVersion));
  size_t nameBytes = GetLe(file, 10, 2);
  // Guarantees that the payload length and checksum fields exist, so `available` below cannot wrap
  // around. With a 4-byte name the smallest file is 28 bytes: payloadAt is 24 and available is 0.
  if (file.size() < kFixedBytes + nameBytes) return refuse("the file is truncated");
  std::string_view name = file.substr(12, nameBytes);
  uint64_t payloadBytes = GetLe(file, 12 + nameBytes, 8);
  size_t payloadAt = 20 + nameBytes;
  size_t available = file.size() - payloadAt - 4;
  // Compares the stored length with what is there instead of adding to it, so a huge 64-bit value
  // cannot overflow.
  if (payloadBytes > available) return refuse("the file is truncated");
  if (payloadBytes < available)
    return refuse(fmt::format("the file has {} bytes too many", available - payloadBytes));
  uint32_t stored = static_cast<uint32_t>(GetLe(file, file.size() - 4, 4));
  if (Crc32(file.substr(0, file.size() - 4)) != stored)
    return refuse("the file is damaged (its checksum does not match)");
  if (name != recordName)
    return refuse(
        fmt::format("it holds a '{}' record, not a '{}' record", Printable(name), Printable(recordName)));
  // A view into `file`, valid only while the caller keeps those bytes. It is left untouched on
  // every refusal.
  payload = file.substr(payloadAt, payloadBytes);
  return true;
}

Result<void> SaveFile::WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  auto fail = [&](std::string why) -> Result<void> {
    Log("save file {}: not written, {}; the previous file is unchanged", path.string(), why);
    return Error{std::move(why)};
  };
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (path.filename().empty()) return fail("the path names no file");
  // In the target's folder because rename cannot cross file systems. mkostemp replaces the X
  // characters in place, so `temp` then holds the real name.
  std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create a temporary file: " + ErrnoText());
  auto abandon = [&](std::string why) {
    // Taken first, because close and unlink may overwrite errno.
    std::string text = why + ": " + ErrnoText();
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return fail(text);
  };
  // write may accept only part of the data, so the loop resumes at `done`.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon("cannot write");
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the save file.
  if (fsync(fd) != 0) return abandon("cannot flush");
  int closed = close(fd);
  // Marks the descriptor as gone even if close failed, so abandon does not close it a second time.
  fd = -1;
  if (closed != 0) return abandon("cannot close");
  if (rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace the file");
  // And the rename itself must reach the disk, or a power loss could bring the old file back.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

bool SaveFile::ReadBytes(const std::filesystem::path& path, std::string& out) {
  // Non-blocking, so a pipe or device put in the save file's place cannot hang the game.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) Log("Save file not found in{}", path.string());
    else Log("save file {}: not loaded, cannot open it: {}", path.string(), ErrnoText());
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    Log("save file {}: not loaded, it is not a regular file", path.string());
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    close(fd);
    Log("save file {}: not loaded, it is larger than {} bytes", path.string(), kMaxFileBytes);
    return false;
  }
  // Read one byte past the limit, so a file that grew since fstat is still caught.
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  while (true) {
    if (done == out.size()) {
      // A full buffer of this size means the limit was passed. A file of exactly kMaxFileBytes
      // leaves the spare byte unfilled and ends at the zero-length read instead.
      if (out.size() > kMaxFileBytes) {
        close(fd);
        Log("save file {}: not loaded, it is larger than {} bytes", path.string(), kMaxFileBytes);
        return false;
      }
      out.resize(std::min(out.size() * 2, kMaxFileBytes + 1));
    }
    ssize_t n = read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      Log("save file {}: not loaded, cannot read it: {}", path.string(), ErrnoText());
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // Drops the spare byte and any unused growth.
  out.resize(done);
  return true;
}

}  // namespace dw

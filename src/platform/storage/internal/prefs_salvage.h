#pragma once
// Reading what is left in a damaged preference file: the rows that can still be read, so that
// the new file starts with them instead of defaults. Inside platform/storage only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dw::detail {

/// One row of the prefs table as the file holds it (kind 0: an int32, 1: a float's bits).
struct SalvagedPref {
  std::string key;
  int kind = 0;
  int64_t value = 0;
};

/// Most rows carried over; a preference file never holds more.
inline constexpr size_t kMaxSalvagedPrefs = 100'000;

/// The rows of `file` (a preference file moved aside as damaged) that can still be read, each
/// with a valid kind and value; empty when the file is no preference file of ours
/// (`applicationId` differs) or nothing can be read. The file is opened read-only and never
/// changed. The table is walked from both ends, so a damaged page in the middle loses only the
/// rows it holds.
std::vector<SalvagedPref> SalvagePrefs(const std::filesystem::path& file, int64_t applicationId);

}  // namespace dw::detail

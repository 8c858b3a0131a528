/*
 * Collects the readable rows of a damaged SQLite preference file. After the application id
 * matches, the prefs table is walked by ascending and then by descending key, both walks sharing
 * one result list and one set of keys. If reading breaks at "m", the first walk brings the keys
 * before it and the second those after it, from the far end backwards.
 */
#include "platform/storage/internal/prefs_salvage.h"

#include <sqlite3.h>

#include <set>
#include <string_view>

#include "platform/storage/sqlite_helpers.h"

namespace dw::detail {

namespace {

// Keeps values that fit their kind's 32 bits: 1065353216, the bits of 1.0f, passes as kind 1,
// while -1 does not.
bool ValidRow(int kind, int64_t value) {
  if (kind == 0) return value >= INT32_MIN && value <= INT32_MAX;
  if (kind == 1) return value >= 0 && value <= UINT32_MAX;
  return false;
}

// Reads rows in `order` until the first error; keys already taken are skipped.
void Walk(sqlite3* db, const char* sql, std::set<std::string, std::less<>>& seen,
          std::vector<SalvagedPref>& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
  // `out` is shared, so the limit counts the rows of both walks together.
  while (out.size() < kMaxSalvagedPrefs && sqlite3_step(st) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The stored types are checked first because SQLite converts on reading: the text "abc" would
    // come back as the integer 0.
    if (!text || sqlite3_column_type(st, 1) != SQLITE_INTEGER || sqlite3_column_type(st, 2) != SQLITE_INTEGER)
      continue;
    std::string_view key(text, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int kind = sqlite3_column_int(st, 1);
    int64_t value = sqlite3_column_int64(st, 2);
    // In a file that reads to the end, the second walk meets the same rows again, and `seen` keeps
    // them from being added twice.
    if (key.empty() || !ValidRow(kind, value) || seen.count(key)) continue;
    seen.emplace(key);
    out.push_back({std::string(key), kind, value});
  }
  sqlite3_finalize(st);
}

}  // namespace

std::vector<SalvagedPref> SalvagePrefs(const std::filesystem::path& file, int64_t applicationId) {
  std::vector<SalvagedPref> rows;
  // immutable: no journal is replayed or written, and no lock or -shm file is made.
  std::string uri = "file:";
  // These characters have a meaning in a URI: an unescaped "?" would end the file name and start
  // the parameters.
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') uri += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
    else uri += c;
  }
  uri += "?immutable=1";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it must be closed too.
    sqlite3_close_v2(db);
    return rows;
  }
  int code = SQLITE_OK;
  int64_t id = sqlite::QueryInt(db, "PRAGMA application_id", code);
  if (code == SQLITE_OK && id == applicationId) {
    std::set<std::string, std::less<>> seen;
    Walk(db, "SELECT key, kind, value FROM prefs ORDER BY key", seen, rows);
    Walk(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC", seen, rows);
  }
  sqlite3_close_v2(db);
  return rows;
}

}  // namespace dw::detail

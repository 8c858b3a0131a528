#pragma once
// Small helpers shared by the engine's SQLite files (preferences, analytics outbox).

#include <sqlite3.h>

#include <cstdint>

namespace dw::sqlite {

/// True when `code` says the file is damaged or not a database at all.
inline bool IsDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/// Runs one statement whose rows are not needed; returns the SQLite result code.
inline int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// The first column of the first row of `sql` as an integer (0 when there is no row); `code`
/// gets SQLITE_OK or the error.
inline int64_t QueryInt(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  int64_t value = 0;
  if (code == SQLITE_OK) {
    int step = sqlite3_step(st);
    if (step == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    else if (step != SQLITE_DONE) code = sqlite3_extended_errcode(db);
  }
  sqlite3_finalize(st);
  return value;
}

}  // namespace dw::sqlite

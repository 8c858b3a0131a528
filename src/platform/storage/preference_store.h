#pragma once
// PreferenceStore: the player's progress and settings as 32-bit integers and floats by string
// key, kept in one SQLite file, prefs.sqlite, in the data folder.
//
// Reads come from memory. Writes are visible to the next read at once and reach the file in one
// transaction at the end of every frame that changed a key, and at once on pause and quit, so a
// crash loses at most the writes of the frame it happened in.
//
// Opening: the file is checked (quick_check, our application id, the schema version). A file
// that is not a database, is damaged or has a schema we do not know is moved aside as
// prefs.sqlite.broken-<time> (never deleted), one log line says so, and the store starts from
// defaults. A file that is merely busy or unreadable is left alone and the store runs from
// memory for this run, saying so once.
//
// Two running copies of the game on one folder: SQLite's locks keep the file whole, and each copy
// waits a short while for the other's transaction. Each copy writes only the keys it changed;
// a key written by both holds the value of the later commit. At the end of each frame a copy
// notices commits of the other one and reads the file again, keeping its own changes not yet
// committed on top.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine_system.h"

namespace dw {

class Engine;

class PreferenceStore : public EngineSystem {
 public:
  /// File name of the store inside the data folder.
  static constexpr std::string_view kFileName = "prefs.sqlite";
  /// Schema version this build writes and reads.
  static constexpr int kSchemaVersion = 1;
  /// Opens (or creates) prefs.sqlite in `dataFolder`, which must exist. Never fails: a broken
  /// file is moved aside, an unusable one leaves the store running from memory.
  explicit PreferenceStore(const std::filesystem::path& dataFolder);
  /// Commits what is pending and closes the file.
  ~PreferenceStore() override;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The store game code reaches from anywhere: the first one created that is still alive.
  /// Before there is one, a stand-in answers 0 and keeps writes in memory only, and the first
  /// use logs one line saying so.
  static PreferenceStore& Current();
  /// True when a real store is open for Current().
  static bool IsInstalled();

  /// The integer stored under `key`; 0 when the key was never written or holds a float.
  int32_t GetInt(std::string_view key) const;
  /// The float stored under `key`; 0.0 when the key was never written or holds an integer.
  float GetFloat(std::string_view key) const;
  /// Stores an integer under `key` (replacing a float there).
  void SetInt(std::string_view key, int32_t value);
  /// Stores a float under `key` (replacing an integer there); the exact bits come back.
  void SetFloat(std::string_view key, float value);
  /// True when `key` holds a value of either type.
  bool HasKey(std::string_view key) const;
  /// Forgets `key`; it reads 0 again.
  void DeleteKey(std::string_view key);
  /// Forgets every key, in the file too (the other copy's keys included).
  void DeleteAll();
  /// Commits pending writes now, checks the file (a damaged one is moved aside and everything
  /// held in memory is written to a new one) and makes the writes durable against power loss.
  /// False (with a log line) when the file could not take them; they stay pending.
  bool Flush();

  /// True when the store has a file (false: running from memory only).
  bool isPersistent() const { return db_ != nullptr; }
  /// True when writes are waiting for the end of the frame.
  bool hasPendingWrites() const { return clearAll_ || !dirty_.empty(); }
  /// Path of prefs.sqlite.
  const std::filesystem::path& path() const { return path_; }
  /// Keys whose changes the last store to shut down could not write to its file (0 when all
  /// were kept); the headless runner exits non-zero when it is not 0.
  static size_t KeysLostAtExit() { return keysLostAtExit_; }

  // EngineSystem
  void EndFrame() override;
  void ApplicationPause(bool paused) override;
  void Shutdown() override;

 private:
  enum class Kind : uint8_t { Int = 0, Float = 1, Deleted = 2 };
  struct Entry {
    Kind kind = Kind::Deleted;
    bool dirty = false;
    uint32_t bits = 0;        // the int32 or the float's bits
    uint32_t generation = 0;  // the file load that last saw the key
  };
  enum class OpenOutcome { Ok, Broken, Unusable };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  struct MemoryOnly {};
  explicit PreferenceStore(MemoryOnly);
  static PreferenceStore& StandIn();

  const Entry* Find(std::string_view key) const;
  void Put(std::string_view key, Kind kind, uint32_t bits);
  void NoteUseBeforeInstall(std::string_view what, std::string_view key) const;

  bool Open();
  OpenOutcome OpenOnce(std::string& reason);
  bool Prepare();
  void CloseDb();
  /// Moves the file aside; returns where it went (empty when it could not be moved).
  std::string MoveAside(std::string_view reason, std::string_view next);
  /// Writes the rows still readable in `broken` (moved aside) into the new file.
  void CarryOver(const std::string& broken);
  bool Commit(int busyTimeoutMs);
  int CommitOnce(int busyTimeoutMs);
  bool ReloadIfChanged();
  bool LoadAll();
  bool WritePending();
  int64_t DataVersion();
  void RecoverFromDamage(const std::string& reason);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteKey_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;
  int64_t lastDataVersion_ = -1;
  uint32_t loadGeneration_ = 0;
  Map values_;
  std::vector<Map::value_type*> dirty_;
  bool clearAll_ = false;
  bool standIn_ = false;
  bool failing_ = false;
  mutable bool warnedEarlyUse_ = false;

  static inline PreferenceStore* current_ = nullptr;
  static inline size_t keysLostAtExit_ = 0;
};

/// Adds a PreferenceStore on `dataFolder` to `engine` (it becomes Current()).
PreferenceStore& InstallPreferenceStore(Engine& engine, const std::filesystem::path& dataFolder);

}  // namespace dw

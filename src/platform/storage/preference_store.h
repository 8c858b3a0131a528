#pragma once
// PreferenceStore: the player's progress and settings as 32-bit integers and floats by string
// key, kept in one SQLite file, prefs.sqlite, in the data folder.
//
// Reads come from memory. Writes are visible to the next read at once. At the end of every frame
// that changed a key, the frame's changes are handed to the background writer thread, which
// commits them in one transaction; the main thread only copies the changed keys. The end of a
// frame first waits for the previous frame's commit (long done in practice), so a crash loses at
// most the frame it happened in and the one whose commit was under way. Pause and quit write
// everything and wait for it.
//
// Opening: the file is checked (quick_check, our application id, the schema version). A file
// that is not a database, is damaged or has a schema we do not know is moved aside as
// prefs.sqlite.broken-<time> (never deleted), one log line says so, and the store starts from
// defaults. A file that is merely busy or unreadable is left alone and the store runs from
// memory for this run, saying so once.
//
// Two running copies of the game on one folder: SQLite's locks keep the file whole, and each copy
// waits a short while for the other's transaction. Each copy writes only the keys it changed;
// a key written by both holds the value of the later commit. The writer notices commits of the
// other copy and reads the file again; the next end of frame takes them in, keeping this copy's
// own changes not yet committed on top. Lines about the file (a failed write, a file moved
// aside) are logged by the main thread at the end of the frame after the writer met them.

#include <fmt/format.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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
  /// Stores a float like SetFloat, for a value that moves from frame to frame (a slider being
  /// dragged): reads see it at once, but it goes to the file only at the end of the first frame
  /// that did not change it again, or with pause, quit and Flush. Writing the value it already
  /// holds changes nothing.
  void SetFloatSettled(std::string_view key, float value);
  /// True when `key` holds a value of either type.
  bool HasKey(std::string_view key) const;
  /// Forgets `key`; it reads 0 again.
  void DeleteKey(std::string_view key);
  /// Forgets every key, in the file too (the other copy's keys included).
  void DeleteAll();
  /// Commits pending writes now, checks the file (a damaged one is moved aside and everything
  /// held in memory is written to a new one) and makes the writes durable against power loss;
  /// waits for the writer to do it. False (with a log line) when the file could not take them;
  /// they stay pending.
  bool Flush();
  /// Waits until the writer has tried every commit handed to it, then takes in what it found
  /// (the other copy's commits, lines to log), as the next end of frame would.
  void WaitForWriter();

  /// True when the store has a file (false: running from memory only).
  bool isPersistent() const { return persistent_.load(std::memory_order_acquire); }
  /// True when writes are not in the file yet (waiting for the end of the frame, or handed to
  /// the writer and not committed).
  bool hasPendingWrites() const {
    return clearAll_ || !dirty_.empty() || committedSeq_.load(std::memory_order_acquire) < handedSeq_;
  }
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
    bool dirty = false;         // changed since the last hand-over (writer side: not committed)
    uint32_t bits = 0;          // the int32 or the float's bits
    uint32_t generation = 0;    // the file load that last saw the key
    uint64_t sentSeq = 0;       // the hand-over that last carried the key
    bool settling = false;      // written by SetFloatSettled and not handed over yet
    uint64_t changedFrame = 0;  // the frame a settling value last changed in
  };
  // One frame's changes as handed to the writer.
  struct Change {
    std::string key;
    Kind kind = Kind::Deleted;
    uint32_t bits = 0;
  };
  struct Batch {
    uint64_t seq = 0;
    bool clearAll = false;
    size_t count = 0;  // changes in use; the rest keep their keys' storage
    std::vector<Change> changes;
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
  /// Marks the settling values dirty: all of them, or those that did not change this frame.
  void Settle(bool all);

  // Main thread: hands the frame's changes over / takes in what the writer found.
  void HandOver(bool poll);
  void TakeIn();
  // Writer thread (and the constructor, before the writer is used).
  void Apply(const Batch& batch);
  void Publish();
  template <class... Args>
  void Say(fmt::format_string<Args...> format, Args&&... args);
  bool FlushOnWriter();

  bool Open();
  bool OpenAttempts();
  OpenOutcome OpenOnce(std::string& reason);
  bool Prepare();
  /// Steps a kept statement once and resets it: SQLITE_OK, or the error.
  int Run(sqlite3_stmt* statement);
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
  // Main thread.
  Map values_;
  std::vector<Map::value_type*> dirty_;
  std::vector<Map::value_type*> settling_;
  uint64_t frame_ = 0;
  bool clearAll_ = false;
  bool standIn_ = false;
  mutable bool warnedEarlyUse_ = false;
  uint64_t handedSeq_ = 0;
  Batch outgoing_;                 // the last hand-over; the writer reads it until triedSeq_ reaches its seq
  uint64_t ignoreFileBefore_ = 0;  // DeleteAll: files read before this hand-over are out of date
  bool hasLocalChanges() const { return clearAll_ || !dirty_.empty(); }
  // Shared with the writer.
  std::atomic<bool> persistent_{false};
  std::atomic<uint64_t> committedSeq_{0};
  std::atomic<bool> pollDone_{true};
  std::atomic<uint64_t> triedSeq_{0};  // the last hand-over the writer tried to commit
  std::mutex inboxMutex_;
  std::vector<std::string> inboxLines_;
  std::optional<Map> inboxFile_;  // the file as the writer last read it after another copy's commit
  uint64_t inboxSeq_ = 0;         // hand-overs already in inboxFile_
  // Writer thread: the file as this copy knows it, with the handed-over changes not yet
  // committed marked dirty.
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteKey_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int64_t lastDataVersion_ = -1;
  uint32_t loadGeneration_ = 0;
  Map file_;
  std::vector<Map::value_type*> fileDirty_;
  bool fileClearAll_ = false;
  bool failing_ = false;
  bool reloaded_ = false;    // LoadAll read the other copy's commits since the last Publish
  uint64_t appliedSeq_ = 0;  // the last hand-over applied to file_

  static inline PreferenceStore* current_ = nullptr;
  static inline size_t keysLostAtExit_ = 0;
};

/// Adds a PreferenceStore on `dataFolder` to `engine` (it becomes Current()).
PreferenceStore& InstallPreferenceStore(Engine& engine, const std::filesystem::path& dataFolder);

}  // namespace dw

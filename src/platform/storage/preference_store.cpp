#include "platform/storage/preference_store.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/core/background_writer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/storage/internal/prefs_salvage.h"
#include "platform/storage/sqlite_helpers.h"

namespace dw {
using sqlite::Exec;
using sqlite::IsDamage;
using sqlite::QueryInt;

namespace {

// Marks the file as ours, so a database of another program in our folder is never read as
// preferences ("DWPK").
constexpr int kApplicationId = 0x4457504B;
// A frame waits at most this long for the other copy's transaction; the writes stay pending
// and go with the next frame when it is not enough.
constexpr int kFrameBusyMs = 50;
// Opening, pause and quit can afford to wait longer.
constexpr int kSlowBusyMs = 2000;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"  // 0 integer, 1 float (value holds its bits)
    " value INTEGER NOT NULL"
    ") STRICT, WITHOUT ROWID;";

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

// Runs quick_check; `verdict` gets its first line ("ok" for a sound file).
int QuickCheck(sqlite3* db, std::string& verdict) {
  sqlite3_stmt* check = nullptr;
  int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  verdict.clear();
  if (code == SQLITE_OK) {
    while ((code = sqlite3_step(check)) == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      if (verdict.empty()) verdict = text ? text : "?";
    }
    if (code == SQLITE_DONE) code = SQLITE_OK;
  }
  sqlite3_finalize(check);
  return code;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& dataFolder)
    : folder_(dataFolder), path_(dataFolder / std::string(kFileName)) {
  dirty_.reserve(64);
  Open();
  // The writer is not running for this store yet: the file as read is what the game starts from.
  for (const auto& [key, e] : file_)
    if (e.kind != Kind::Deleted) values_.emplace(key, Entry{e.kind, false, e.bits, 0, 0});
  if (!current_) {
    current_ = this;
    // Game code that wrote before the store was open keeps its writes.
    PreferenceStore& early = StandIn();
    for (auto& [key, e] : early.values_)
      if ((e.dirty || e.settling) && e.kind != Kind::Deleted) Put(key, e.kind, e.bits);
    if (!early.values_.empty()) {
      Log("prefs: {} values written before the store was open are kept", early.values_.size());
      early.values_.clear();
      early.dirty_.clear();
      early.settling_.clear();
    }
    early.warnedEarlyUse_ = false;
  }
}

PreferenceStore::PreferenceStore(MemoryOnly) : standIn_(true) {}

PreferenceStore::~PreferenceStore() {
  if (current_ == this) current_ = nullptr;
  if (isPersistent()) Flush();
  BackgroundWriter::Shared().Drain();
  TakeIn();
  CloseDb();
}

PreferenceStore& PreferenceStore::StandIn() {
  static PreferenceStore standIn{MemoryOnly{}};
  return standIn;
}

PreferenceStore& PreferenceStore::Current() { return current_ ? *current_ : StandIn(); }

bool PreferenceStore::IsInstalled() { return current_ != nullptr; }

// ----------------------------------------------------------------------------------------------
// Values

const PreferenceStore::Entry* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.kind == Kind::Deleted) return nullptr;
  return &it->second;
}

void PreferenceStore::NoteUseBeforeInstall(std::string_view what, std::string_view key) const {
  if (warnedEarlyUse_) return;
  warnedEarlyUse_ = true;
  Log("prefs: '{}' {} before the preference store was open (reads give 0; writes wait in memory)", key, what);
}

int32_t PreferenceStore::GetInt(std::string_view key) const {
  if (standIn_) NoteUseBeforeInstall("read", key);
  const Entry* e = Find(key);
  return e && e->kind == Kind::Int ? static_cast<int32_t>(e->bits) : 0;
}

float PreferenceStore::GetFloat(std::string_view key) const {
  if (standIn_) NoteUseBeforeInstall("read", key);
  const Entry* e = Find(key);
  return e && e->kind == Kind::Float ? std::bit_cast<float>(e->bits) : 0.0f;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (standIn_) NoteUseBeforeInstall("read", key);
  return Find(key) != nullptr;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  DW_TRACE("prefs", "set {} {}", key, value);
  Put(key, Kind::Int, static_cast<uint32_t>(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  DW_TRACE("prefs", "set {} {}", key, value);
  Put(key, Kind::Float, std::bit_cast<uint32_t>(value));
}

void PreferenceStore::SetFloatSettled(std::string_view key, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  auto it = values_.find(key);
  if (it != values_.end() && it->second.kind == Kind::Float && it->second.bits == bits) return;
  DW_TRACE("prefs", "set {} {}", key, value);
  if (standIn_) NoteUseBeforeInstall("written", key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  Entry& e = it->second;
  e.kind = Kind::Float;
  e.bits = bits;
  e.changedFrame = frame_;
  if (!e.dirty && !e.settling && (isPersistent() || standIn_)) {
    e.settling = true;
    settling_.push_back(&*it);
  }
}

void PreferenceStore::Settle(bool all) {
  size_t kept = 0;
  for (Map::value_type* kv : settling_) {
    Entry& e = kv->second;
    if (!e.settling) continue;
    if (!all && e.changedFrame == frame_) {
      settling_[kept++] = kv;
      continue;
    }
    e.settling = false;
    if (!e.dirty) {
      e.dirty = true;
      dirty_.push_back(kv);
    }
  }
  settling_.resize(kept);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  DW_TRACE("prefs", "delete {}", key);
  auto it = values_.find(key);
  if (it == values_.end() || it->second.kind == Kind::Deleted) return;
  if (!isPersistent() && !standIn_) {
    if (it->second.settling) std::erase(settling_, &*it);
    values_.erase(it);
    return;
  }
  Put(key, Kind::Deleted, 0);
}

void PreferenceStore::DeleteAll() {
  DW_TRACE("prefs", "delete all");
  if (standIn_) NoteUseBeforeInstall("deleted", "*");
  values_.clear();
  dirty_.clear();
  settling_.clear();
  clearAll_ = isPersistent();
  // What the writer read before this hand-over knows keys that are gone now.
  ignoreFileBefore_ = handedSeq_ + 1;
}

void PreferenceStore::Put(std::string_view key, Kind kind, uint32_t bits) {
  if (standIn_) NoteUseBeforeInstall("written", key);
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  Entry& e = it->second;
  e.kind = kind;
  e.bits = bits;
  e.settling = false;
  // A store without a file has nowhere to commit to; the stand-in keeps its marks for the real
  // store that takes its writes over.
  if (!e.dirty && (isPersistent() || standIn_)) {
    e.dirty = true;
    dirty_.push_back(&*it);
  }
}

// ----------------------------------------------------------------------------------------------
// Frames

void PreferenceStore::EndFrame() {
  TakeIn();
  if (!settling_.empty()) Settle(false);
  ++frame_;
  if (!isPersistent()) return;
  HandOver(true);
}

void PreferenceStore::ApplicationPause(bool paused) {
  if (paused) Flush();
}

void PreferenceStore::Shutdown() {
  Flush();
  // Said once more at the end, so that a run whose writes kept failing does not end quietly.
  // The writer is idle after the flush: what it could not commit is still marked.
  keysLostAtExit_ =
      isPersistent() ? (fileClearAll_ ? std::max<size_t>(fileDirty_.size(), 1) : fileDirty_.size()) : 0;
  if (keysLostAtExit_ > 0)
    Log("prefs: {} could not be written; {} changed {} of this run {} not kept", path_.string(),
        keysLostAtExit_, keysLostAtExit_ == 1 ? "key" : "keys", keysLostAtExit_ == 1 ? "is" : "are");
}

void PreferenceStore::HandOver(bool poll) {
  BackgroundWriter& writer = BackgroundWriter::Shared();
  if (!hasLocalChanges()) {
    // Nothing to write: the writer looks for the other copy's commits (and retries writes the
    // file did not take), one look at a time.
    if (!poll || !pollDone_.load(std::memory_order_acquire)) return;
    pollDone_.store(false, std::memory_order_relaxed);
    writer.Post([this] {
      if (db_) {
        if (fileClearAll_ || !fileDirty_.empty()) {
          if (Commit(kFrameBusyMs)) committedSeq_.store(appliedSeq_, std::memory_order_release);
        } else {
          ReloadIfChanged();
        }
      }
      Publish();
      pollDone_.store(true, std::memory_order_release);
    });
    return;
  }
  // The previous frame's commit is done before this one is handed over, so a kill loses at most
  // the frame it lands in and the one being committed. It finished long ago unless the disk
  // stalls or the frames come faster than the writer looks for work.
  if (triedSeq_.load(std::memory_order_acquire) < handedSeq_) {
    writer.Wake();
    for (uint64_t tried = triedSeq_.load(std::memory_order_acquire); tried < handedSeq_;
         tried = triedSeq_.load(std::memory_order_acquire))
      triedSeq_.wait(tried, std::memory_order_acquire);
  }
  // The writer is done with the last batch: its keys' storage is used again, so a frame's
  // hand-over allocates nothing once the keys it carries have been seen.
  Batch& batch = outgoing_;
  batch.seq = ++handedSeq_;
  batch.clearAll = clearAll_;
  if (batch.changes.size() < dirty_.size()) batch.changes.resize(dirty_.size());
  batch.count = dirty_.size();
  for (size_t i = 0; i < dirty_.size(); ++i) {
    Map::value_type* kv = dirty_[i];
    Change& c = batch.changes[i];
    c.key.assign(kv->first);
    c.kind = kv->second.kind;
    c.bits = kv->second.bits;
    kv->second.dirty = false;
    kv->second.sentSeq = batch.seq;
  }
  dirty_.clear();
  clearAll_ = false;
  writer.Post([this] {
    const Batch& handed = outgoing_;
    Apply(handed);
    if (db_ && Commit(kFrameBusyMs)) committedSeq_.store(appliedSeq_, std::memory_order_release);
    Publish();
    triedSeq_.store(handed.seq, std::memory_order_release);
    triedSeq_.notify_all();
  });
}

void PreferenceStore::Apply(const Batch& batch) {
  if (batch.clearAll) {
    file_.clear();
    fileDirty_.clear();
    fileClearAll_ = true;
  }
  for (size_t i = 0; i < batch.count; ++i) {
    const Change& c = batch.changes[i];
    auto it = file_.find(c.key);
    if (it == file_.end()) it = file_.emplace(c.key, Entry{}).first;
    Entry& e = it->second;
    e.kind = c.kind;
    e.bits = c.bits;
    if (!e.dirty) {
      e.dirty = true;
      fileDirty_.push_back(&*it);
    }
  }
  appliedSeq_ = batch.seq;
}

void PreferenceStore::Publish() {
  std::lock_guard lock(inboxMutex_);
  if (!reloaded_) return;
  reloaded_ = false;
  Map copy;
  for (const auto& [key, e] : file_)
    if (e.kind != Kind::Deleted) copy.emplace(key, Entry{e.kind, false, e.bits, 0, 0});
  inboxFile_ = std::move(copy);
  inboxSeq_ = committedSeq_.load(std::memory_order_relaxed);
}

void PreferenceStore::TakeIn() {
  std::vector<std::string> lines;
  std::optional<Map> file;
  uint64_t seq = 0;
  {
    std::lock_guard lock(inboxMutex_);
    if (inboxLines_.empty() && !inboxFile_) return;
    lines.swap(inboxLines_);
    file.swap(inboxFile_);
    seq = inboxSeq_;
  }
  for (const std::string& line : lines) Log("{}", line);
  if (!file || seq + 1 < ignoreFileBefore_) return;
  // The other copy committed: its values replace ours, except for keys this copy changed after
  // the hand-overs the file already holds.
  auto newer = [&](const Entry& e) { return e.dirty || e.settling || e.sentSeq > seq; };
  for (auto it = values_.begin(); it != values_.end();) {
    if (!newer(it->second) && !file->count(it->first)) it = values_.erase(it);
    else ++it;
  }
  for (auto& [key, loaded] : *file) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(key, loaded);
    else if (!newer(it->second)) {
      it->second.kind = loaded.kind;
      it->second.bits = loaded.bits;
    }
  }
}

template <class... Args>
void PreferenceStore::Say(fmt::format_string<Args...> format, Args&&... args) {
  std::string line = fmt::format(format, std::forward<Args>(args)...);
  if (!BackgroundWriter::Shared().OnWriterThread()) {
    Log("{}", line);
    return;
  }
  std::lock_guard lock(inboxMutex_);
  inboxLines_.push_back(std::move(line));
}

void PreferenceStore::WaitForWriter() {
  BackgroundWriter::Shared().Drain();
  TakeIn();
}

bool PreferenceStore::Flush() {
  TakeIn();
  Settle(true);
  if (!isPersistent()) return false;
  HandOver(false);
  bool ok = false;
  BackgroundWriter& writer = BackgroundWriter::Shared();
  writer.Post([this, &ok] {
    ok = FlushOnWriter();
    if (ok) committedSeq_.store(appliedSeq_, std::memory_order_release);
    Publish();
  });
  writer.Drain();
  TakeIn();
  return ok;
}

bool PreferenceStore::FlushOnWriter() {
  if (!db_) return false;
  bool ok = (!fileClearAll_ && fileDirty_.empty()) || Commit(kSlowBusyMs);
  // The file is small, so checking it costs little; this is the last chance to notice that
  // something broke it under us and to rewrite everything we hold before the game goes away.
  std::string verdict;
  if (db_) {
    int code = QuickCheck(db_, verdict);
    if (IsDamage(code) || (code == SQLITE_OK && verdict != "ok")) {
      RecoverFromDamage(code == SQLITE_OK ? "quick_check: " + verdict : sqlite3_errstr(code));
      ok = db_ && Commit(kSlowBusyMs);
    }
  }
  // Commits are not synced one by one (that costs a disk flush per frame); a checkpoint puts
  // them safely on disk before the game may lose power or be killed in the background.
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return ok;
}

bool PreferenceStore::Commit(int busyTimeoutMs) {
  int code = CommitOnce(busyTimeoutMs);
  if (IsDamage(code)) {
    // The file broke under us: everything we hold goes into a new one at once, since this may
    // be the last commit before the game quits.
    RecoverFromDamage(sqlite3_errstr(code));
    code = db_ ? CommitOnce(busyTimeoutMs) : code;
  }
  if (code != SQLITE_OK) {
    if (!failing_)
      Say("prefs: could not write {} ({}); the changes are kept and tried again", path_.string(),
          sqlite3_errstr(code));
    failing_ = true;
    return false;
  }
  if (failing_) Say("prefs: {} takes writes again", path_.string());
  failing_ = false;
  return true;
}

int PreferenceStore::CommitOnce(int busyTimeoutMs) {
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  int code = Run(begin_);
  if (code == SQLITE_OK) {
    // Reading the other copy's commits here, inside our write transaction, means nothing can
    // slip in between the merge and our writes.
    if (!fileClearAll_ && !ReloadIfChanged()) code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_OK && !WritePending()) code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_OK) code = Run(commit_);
    if (code != SQLITE_OK) {
      int kept = code;
      Run(rollback_);
      code = kept;
    }
  }
  if (code != SQLITE_OK) return code;
  for (Map::value_type* kv : fileDirty_) kv->second.dirty = false;
  for (Map::value_type* kv : fileDirty_)
    if (kv->second.kind == Kind::Deleted) file_.erase(kv->first);
  fileDirty_.clear();
  fileClearAll_ = false;
  return SQLITE_OK;
}

bool PreferenceStore::WritePending() {
  if (fileClearAll_) {
    int code = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
    if (code != SQLITE_DONE) return false;
  }
  for (Map::value_type* kv : fileDirty_) {
    const std::string& key = kv->first;
    const Entry& e = kv->second;
    sqlite3_stmt* st = e.kind == Kind::Deleted ? deleteKey_ : upsert_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (e.kind != Kind::Deleted) {
      sqlite3_bind_int(st, 2, static_cast<int>(e.kind));
      int64_t value = e.kind == Kind::Int ? static_cast<int64_t>(static_cast<int32_t>(e.bits))
                                          : static_cast<int64_t>(e.bits);
      sqlite3_bind_int64(st, 3, value);
    }
    int code = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (code != SQLITE_DONE) return false;
  }
  return true;
}

int64_t PreferenceStore::DataVersion() {
  int64_t v = -1;
  if (sqlite3_step(dataVersion_) == SQLITE_ROW) v = sqlite3_column_int64(dataVersion_, 0);
  sqlite3_reset(dataVersion_);
  return v;
}

bool PreferenceStore::ReloadIfChanged() {
  int64_t v = DataVersion();
  if (v == lastDataVersion_) return true;
  if (!LoadAll()) return false;
  lastDataVersion_ = v;
  reloaded_ = true;
  return true;
}

bool PreferenceStore::LoadAll() {
  ++loadGeneration_;
  int badRows = 0;
  int code;
  while ((code = sqlite3_step(selectAll_)) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
    std::string_view key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
    int kind = sqlite3_column_int(selectAll_, 1);
    int64_t value = sqlite3_column_int64(selectAll_, 2);
    Entry loaded;
    if (kind == 0 && value >= INT32_MIN && value <= INT32_MAX) {
      loaded.kind = Kind::Int;
      loaded.bits = static_cast<uint32_t>(static_cast<int32_t>(value));
    } else if (kind == 1 && value >= 0 && value <= UINT32_MAX) {
      loaded.kind = Kind::Float;
      loaded.bits = static_cast<uint32_t>(value);
    } else {
      ++badRows;
      continue;
    }
    auto it = file_.find(key);
    if (it == file_.end()) it = file_.emplace(std::string(key), Entry{}).first;
    Entry& e = it->second;
    e.generation = loadGeneration_;
    if (e.dirty) continue;  // our own change, not yet committed, wins
    e.kind = loaded.kind;
    e.bits = loaded.bits;
  }
  sqlite3_reset(selectAll_);
  if (code != SQLITE_DONE) return false;
  // Keys the other copy deleted (or that were never in the file) go, unless we changed them.
  for (auto it = file_.begin(); it != file_.end();) {
    if (!it->second.dirty && it->second.generation != loadGeneration_) it = file_.erase(it);
    else ++it;
  }
  if (badRows > 0) Say("prefs: ignored {} rows of {} that hold no valid value", badRows, path_.string());
  return true;
}

// ----------------------------------------------------------------------------------------------
// Opening

bool PreferenceStore::Open() {
  // Kept through a reopen after damage, so that writes of the frame go on being marked.
  bool opened = OpenAttempts();
  persistent_.store(opened, std::memory_order_release);
  return opened;
}

bool PreferenceStore::OpenAttempts() {
  std::string broken;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string reason;
    OpenOutcome outcome = OpenOnce(reason);
    if (outcome == OpenOutcome::Ok) {
      if (!broken.empty()) CarryOver(broken);
      return true;
    }
    CloseDb();
    if (outcome == OpenOutcome::Unusable) {
      Say("prefs: cannot open {} ({}); running from memory, changes of this session will not be "
          "kept",
          path_.string(), reason);
      return false;
    }
    if (attempt == 0) broken = MoveAside(reason, "starting from defaults");
    else
      Say("prefs: a new {} is unusable too ({}); running from memory, changes of this session "
          "will not be kept",
          path_.string(), reason);
  }
  return false;
}

PreferenceStore::OpenOutcome PreferenceStore::OpenOnce(std::string& reason) {
  auto fail = [&](int code, const char* what) {
    reason = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    return IsDamage(code) ? OpenOutcome::Broken : OpenOutcome::Unusable;
  };
  int code = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) return fail(code, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kSlowBusyMs);

  // quick_check reads every page; a file of another kind fails here with "not a database".
  std::string verdict;
  code = QuickCheck(db_, verdict);
  if (code != SQLITE_OK) return fail(code, "check");
  if (verdict != "ok") {
    reason = fmt::format("quick_check: {}", verdict);
    return OpenOutcome::Broken;
  }

  // Nothing is written before the file is known to be ours or new: a database of another
  // program is moved aside exactly as it was.
  int64_t appId = QueryInt(db_, "PRAGMA application_id", code);
  int64_t version = code == SQLITE_OK ? QueryInt(db_, "PRAGMA user_version", code) : 0;
  int64_t objects = code == SQLITE_OK ? QueryInt(db_, "SELECT count(*) FROM sqlite_schema", code) : 0;
  if (code != SQLITE_OK) return fail(code, "schema");
  bool fresh = appId == 0 && version == 0 && objects == 0;
  if (!fresh && (appId != kApplicationId || version != kSchemaVersion)) {
    reason = appId != kApplicationId
                 ? std::string("a database of another program")
                 : fmt::format("schema version {} (this build knows {})", version, kSchemaVersion);
    return OpenOutcome::Broken;
  }

  sqlite3_stmt* mode = nullptr;
  code = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  if (code == SQLITE_OK) code = sqlite3_step(mode) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
  sqlite3_finalize(mode);
  if (code != SQLITE_OK) return fail(code, "journal");
  // NORMAL in WAL mode survives a crash of the program; Flush adds durability against power loss.
  code = Exec(db_, "PRAGMA synchronous=NORMAL");
  if (code != SQLITE_OK) return fail(code, "synchronous");

  code = Exec(db_, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return fail(code, "lock");
  if (fresh) {
    // Under the write lock: the other copy may have set the file up since we looked.
    objects = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", code);
    if (code == SQLITE_OK && objects == 0) {
      std::string create = fmt::format("{} PRAGMA application_id={}; PRAGMA user_version={};", kCreateSchema,
                                       kApplicationId, kSchemaVersion);
      code = Exec(db_, create.c_str());
    }
    if (code != SQLITE_OK) {
      Exec(db_, "ROLLBACK");
      return fail(code, "create");
    }
  }
  if (!Prepare()) {
    std::string message = sqlite3_errmsg(db_);
    Exec(db_, "ROLLBACK");
    reason = fmt::format("unknown schema: {}", message);
    return OpenOutcome::Broken;
  }
  code = Exec(db_, "COMMIT");
  if (code != SQLITE_OK) return fail(code, "create");

  lastDataVersion_ = DataVersion();
  file_.clear();
  if (!LoadAll()) return fail(sqlite3_extended_errcode(db_), "read");
  return OpenOutcome::Ok;
}

bool PreferenceStore::Prepare() {
  auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prepare(
             "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             &upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", &deleteKey_) &&
         prepare("DELETE FROM prefs", &deleteAll_) &&
         prepare("SELECT key, kind, value FROM prefs", &selectAll_) &&
         prepare("PRAGMA data_version", &dataVersion_) && prepare("BEGIN IMMEDIATE", &begin_) &&
         prepare("COMMIT", &commit_) && prepare("ROLLBACK", &rollback_);
}

int PreferenceStore::Run(sqlite3_stmt* statement) {
  // A kept statement, not sqlite3_exec: compiling the text again for every frame's commit
  // allocated on every frame that changed a key.
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

void PreferenceStore::CloseDb() {
  for (sqlite3_stmt** st :
       {&upsert_, &deleteKey_, &deleteAll_, &selectAll_, &dataVersion_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string PreferenceStore::MoveAside(std::string_view reason, std::string_view next) {
  std::string base = path_.string() + ".broken-" + TimeStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    Say("prefs: {} is unusable ({}) and could not be moved aside: {}", path_.string(), reason,
        std::strerror(errno));
    return {};
  }
  // The journal files belong to the broken database; a new database must not pick them up.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string side = path_.string() + suffix;
    if (std::filesystem::exists(side, ec)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  Say("prefs: {} is unusable ({}); moved aside to {}, {}", path_.string(), reason, target, next);
  return target;
}

void PreferenceStore::CarryOver(const std::string& broken) {
  std::vector<detail::SalvagedPref> rows = detail::SalvagePrefs(broken, kApplicationId);
  size_t carried = 0;
  for (const detail::SalvagedPref& row : rows) {
    if (file_.count(row.key)) continue;  // the other copy already wrote it to the new file
    auto it = file_.emplace(row.key, Entry{}).first;
    it->second.kind = row.kind == 0 ? Kind::Int : Kind::Float;
    it->second.bits = static_cast<uint32_t>(row.value);
    it->second.dirty = true;
    fileDirty_.push_back(&*it);
    ++carried;
  }
  if (carried == 0) return;
  Say("prefs: carried {} keys still readable in {} into the new file", carried, broken);
  Commit(kSlowBusyMs);
}

void PreferenceStore::RecoverFromDamage(const std::string& reason) {
  // Moving the file aside keeps whatever it still holds; what we hold in memory is the newest
  // state, so all of it goes into the new file.
  CloseDb();
  MoveAside(reason, "writing what the game holds to a new file");
  Map kept = std::move(file_);
  file_.clear();
  fileDirty_.clear();
  if (!Open()) {
    file_ = std::move(kept);
    return;
  }
  file_ = std::move(kept);
  std::erase_if(file_, [](const auto& kv) { return kv.second.kind == Kind::Deleted; });
  fileClearAll_ = true;
  for (auto& kv : file_) {
    kv.second.dirty = true;
    fileDirty_.push_back(&kv);
  }
}

PreferenceStore& InstallPreferenceStore(Engine& engine, const std::filesystem::path& dataFolder) {
  return engine.AddSystem<PreferenceStore>(SystemOrder::kPreferences, dataFolder);
}

}  // namespace dw

// The preference store: values by key that survive restarts, commits at the end of the frame,
// broken files moved aside, and two copies of the game on one folder.

#include "platform/storage/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine_fixture.h"
#include "temp_folder.h"

namespace {

using dw::PreferenceStore;

// What a raw SQLite connection (another program, or the other copy) sees in the file.
class RawDb {
 public:
  // Creates the file when it is missing, which lets a test build a foreign database from nothing.
  explicit RawDb(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // Waits up to two seconds for a lock held by a store's writer instead of failing at once with
    // a busy error.
    sqlite3_busy_timeout(db_, 2000);
  }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    // SQLite allocates the message, so it is freed here; on success the pointer is null and
    // freeing it does nothing.
    sqlite3_free(error);
  }
  /// The stored value of `key`, or nullopt.
  std::optional<int64_t> Value(const std::string& key) {
    // Floats come back as their bit pattern in an integer, so callers compare with a bit_cast of
    // the float they wrote. The key is bound up to its first zero byte, so a key with one inside
    // cannot be looked up here.
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<int64_t> v;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }
  std::string Text(const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK);
    std::string out;
    // The text belongs to the statement, so it is copied before the statement is finalized. Gives
    // the first column of the first row, or an empty string when there is no row.
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class PreferenceStoreTest : public dwtest::EngineTest {
 protected:
  std::filesystem::path file() const { return folder.path() / "prefs.sqlite"; }
  std::vector<std::filesystem::path> BrokenFiles() const {
    std::vector<std::filesystem::path> out;
    // Matches on the prefix alone, since the rest of a moved file's name is not fixed here.
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (e.path().filename().string().starts_with("prefs.sqlite.broken-")) out.push_back(e.path());
    return out;
  }

  dwtest::TempFolder folder;
};

TEST_F(PreferenceStoreTest, FreshFolderReadsZeroEverywhere) {
  PreferenceStore store(folder.path());
  EXPECT_TRUE(store.isPersistent());
  EXPECT_EQ(store.GetInt("Level"), 0);
  EXPECT_EQ(store.GetFloat("Save_VolumeMusic"), 0.0f);
  EXPECT_EQ(store.GetFloat("Save_Sensitivity"), 0.0f);
  EXPECT_FALSE(store.HasKey("Level"));
  EXPECT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(RawDb(file()).Text("PRAGMA journal_mode"), "wal");
  // Creating a new file is normal and must not log anything.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(PreferenceStoreTest, ValuesSurviveClosingAndReopening) {
  struct Case {
    std::string key;
    bool isFloat;
    int32_t i;
    float f;
  };
  // The rows cover the ends of the integer range, floats that a conversion through text or a plain
  // comparison could spoil, and keys that are empty, not ASCII, SQL text or hold a zero byte. The
  // last key gives its length, 10, because a plain literal would end at the zero.
  const std::vector<Case> cases = {
      {"Level", false, 2, 0},
      {"Save_Toys", false, std::numeric_limits<int32_t>::max(), 0},
      {"Negative", false, std::numeric_limits<int32_t>::min(), 0},
      {"Save_VolumeMusic", true, 0, 1.0f},
      {"Save_Sensitivity", true, 0, 0.5f},
      {"Tiny", true, 0, std::numeric_limits<float>::denorm_min()},
      {"NegativeZero", true, 0, -0.0f},
      {"Infinite", true, 0, -std::numeric_limits<float>::infinity()},
      {"NotANumber", true, 0, std::numeric_limits<float>::quiet_NaN()},
      {"", false, 7, 0},
      {"声音 volume", true, 0, 0.25f},
      {"x'); DROP TABLE prefs; --", false, 13, 0},
      {std::string("nul\0inside", 10), false, 99, 0},
  };
  {
    PreferenceStore store(folder.path());
    for (const Case& c : cases) {
      if (c.isFloat) store.SetFloat(c.key, c.f);
      else store.SetInt(c.key, c.i);
    }
    // Hands the values to the writer; leaving the block then closes the store, so the one opened
    // below reads them from the file.
    store.EndFrame();
  }
  PreferenceStore store(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE("key '" + c.key + "'");
    EXPECT_TRUE(store.HasKey(c.key));
    if (c.isFloat) {
      // Bits are compared because NaN is not equal to itself and -0.0f equals 0.0f, so a plain
      // comparison would fail on the first and miss a lost sign on the second.
      EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(c.key)), std::bit_cast<uint32_t>(c.f));
      EXPECT_EQ(store.GetInt(c.key), 0) << "a float key reads 0 as an integer";
    } else {
      EXPECT_EQ(store.GetInt(c.key), c.i);
      EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(c.key)), 0u) << "an integer key reads 0.0 as a float";
    }
  }
  EXPECT_FALSE(store.HasKey("nul")) << "a key is not cut at a zero byte";
}

TEST_F(PreferenceStoreTest, WritingTheOtherTypeReplacesTheValue) {
  {
    PreferenceStore store(folder.path());
    store.SetInt("Save_Sensitivity", 3);
    store.SetFloat("Save_Sensitivity", 0.75f);
    store.SetFloat("Level", 2.0f);
    store.EndFrame();
    // No EndFrame follows, so this value reaches the file only if closing the store commits what
    // is still pending.
    store.SetInt("Level", 1);
  }
  PreferenceStore store(folder.path());
  EXPECT_EQ(store.GetFloat("Save_Sensitivity"), 0.75f);
  EXPECT_EQ(store.GetInt("Save_Sensitivity"), 0);
  EXPECT_EQ(store.GetInt("Level"), 1);
  EXPECT_EQ(store.GetFloat("Level"), 0.0f);
}

TEST_F(PreferenceStoreTest, DeletionsSurviveReopening) {
  {
    PreferenceStore store(folder.path());
    store.SetInt("Level", 2);
    store.SetInt("Save_Toys", 5);
    store.SetInt("Tutorial", 1);
    store.EndFrame();
    store.DeleteKey("Save_Toys");
    EXPECT_FALSE(store.HasKey("Save_Toys"));
    EXPECT_EQ(store.GetInt("Save_Toys"), 0);
    // A write and a delete of one key in the same frame: the later call wins, so the key must be
    // gone after reopening, not stored as 0.
    store.SetInt("Tutorial", 0);
    store.DeleteKey("Tutorial");
    // Deleting an unknown key must be harmless.
    store.DeleteKey("NeverWritten");
  }
  {
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_FALSE(store.HasKey("Save_Toys"));
    EXPECT_FALSE(store.HasKey("Tutorial"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Level"));
    store.SetInt("First_Game", 1);  // written after DeleteAll in the same frame: kept
  }
  PreferenceStore store(folder.path());
  EXPECT_FALSE(store.HasKey("Level"));
  EXPECT_EQ(store.GetInt("First_Game"), 1);
}

TEST_F(PreferenceStoreTest, WritesReachTheFileAtTheEndOfTheFrameAndOnPauseAndQuit) {
  // The engine now drives the store: Step ends its frame, and pause and shutdown commit it. The
  // reference must not be used after Shutdown, so the last check reads through the raw connection.
  PreferenceStore& store = dw::InstallPreferenceStore(engine(), folder.path());
  RawDb other(file());

  store.SetInt("Level", 1);
  EXPECT_EQ(store.GetInt("Level"), 1) << "a write is visible to the next read at once";
  EXPECT_FALSE(other.Value("Level")) << "the file takes writes at the end of the frame";
  Step();
  store.WaitForWriter();  // the writer thread commits what the frame handed over
  EXPECT_EQ(other.Value("Level"), 1);

  store.SetFloat("Save_Sensitivity", 0.5f);
  engine().SetApplicationPaused(true);
  // There is no wait for the writer here on purpose: the value must be in the file by the time the
  // pause call returns.
  EXPECT_EQ(other.Value("Save_Sensitivity"), std::bit_cast<uint32_t>(0.5f));
  engine().SetApplicationPaused(false);

  store.SetInt("Save_Toys", 4);
  engine().Shutdown();
  EXPECT_EQ(other.Value("Save_Toys"), 4);
}

// A dragged slider writes a new value every frame: reads follow it at once, the file takes it
// the frame after it held still, and pause or quit take whatever it was last.
TEST_F(PreferenceStoreTest, ASettledValueReachesTheFileOnceItHoldsStill) {
  PreferenceStore& store = dw::InstallPreferenceStore(engine(), folder.path());
  RawDb other(file());
  // Waits for the writer before reading, so an absent value means the store held it back and not
  // that the commit was still under way.
  auto stored = [&] {
    store.WaitForWriter();
    return other.Value("Save_Sensitivity");
  };
  // Each value differs from the one before, so every one of these frames counts as movement. Reads
  // give 0.2, 0.3 and 0.4 at once while the file still has no such key.
  for (float v : {0.2f, 0.3f, 0.4f}) {
    store.SetFloatSettled("Save_Sensitivity", v);
    EXPECT_EQ(store.GetFloat("Save_Sensitivity"), v);
    Step();
    EXPECT_FALSE(stored()) << "still moving at " << v;
  }
  store.SetFloatSettled("Save_Sensitivity", 0.4f);  // the slider held still: the same value
  Step();
  EXPECT_EQ(stored(), std::bit_cast<uint32_t>(0.4f));

  // A plain write in the same frame goes out with that frame, as every write does.
  store.SetFloatSettled("Save_Sensitivity", 0.6f);
  // The plain write replaces the settling 0.6, so 0.7 is in the file after one step, without a
  // second frame of holding still.
  store.SetFloat("Save_Sensitivity", 0.7f);
  Step();
  EXPECT_EQ(stored(), std::bit_cast<uint32_t>(0.7f));

  store.SetFloatSettled("Save_Sensitivity", 0.8f);
  engine().SetApplicationPaused(true);
  EXPECT_EQ(other.Value("Save_Sensitivity"), std::bit_cast<uint32_t>(0.8f)) << "pause takes it moving";
  engine().SetApplicationPaused(false);
  store.SetFloatSettled("Save_Sensitivity", 0.9f);
  engine().Shutdown();
  EXPECT_EQ(other.Value("Save_Sensitivity"), std::bit_cast<uint32_t>(0.9f)) << "so does quitting";
}

TEST_F(PreferenceStoreTest, GameCodeReachesTheInstalledStore) {
  EXPECT_FALSE(PreferenceStore::IsInstalled());
  // Early game code (a constructor of a static) writes before the runner opened the store.
  PreferenceStore::Current().SetInt("First_Game", 1);
  EXPECT_EQ(PreferenceStore::Current().GetInt("Level"), 0);
  // Two uses of the early store give one line in the log.
  EXPECT_EQ(log.Count("before the preference store was open"), 1);

  PreferenceStore& store = dw::InstallPreferenceStore(engine(), folder.path());
  EXPECT_TRUE(PreferenceStore::IsInstalled());
  EXPECT_EQ(&PreferenceStore::Current(), &store);
  EXPECT_EQ(store.GetInt("First_Game"), 1) << "the early write is kept";
  Step();
  store.WaitForWriter();
  // The early write was made before there was a file, so it has to be carried over and go out with
  // the first frame after installing.
  EXPECT_EQ(RawDb(file()).Value("First_Game"), 1);
  engine().Shutdown();
  EXPECT_FALSE(PreferenceStore::IsInstalled());
}

// Files a store must not read as preferences.
struct BrokenCase {
  const char* name;
  // Writes the bad prefs.sqlite into the folder.
  std::function<void(const std::filesystem::path& file)> make;
};
/// Names the case in test listings and failure messages.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Key i holds the value i, so a reader can check any row it finds without a separate list. The
// store closes on return, which leaves a finished file for the caller to damage.
void WriteManyKeys(const std::filesystem::path& folder, int count) {
  PreferenceStore store(folder);
  for (int i = 0; i < count; ++i) store.SetInt("key number " + std::to_string(i), i);
  store.EndFrame();
}

// Each case leaves a different kind of unusable file: no database at all, a database cut short,
// one made by another program, or one of the store's own that was altered afterwards.
const BrokenCase kBrokenCases[] = {
    {"RandomBytes",
     [](const std::filesystem::path& file) {
       // A fixed seed gives the same bytes on every run.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       dwtest::WriteFileBytes(file, bytes);
     }},
    {"TextFile", [](const std::filesystem::path& file) { dwtest::WriteFileBytes(file, "Level=3\n"); }},
    {"TruncatedDatabase",
     [](const std::filesystem::path& file) {
       // Enough rows to fill many pages, so that cutting the file in half leaves an intact start
       // whose later pages are missing.
       WriteManyKeys(file.parent_path(), 3000);
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     }},
    {"AnotherProgramsDatabase",
     [](const std::filesystem::path& file) {
       // A sound SQLite file, so only its content can tell the store that it is not a preference
       // file.
       RawDb(file).Exec(
           "CREATE TABLE settings (name TEXT, value TEXT); INSERT INTO settings VALUES ('a', 'b');");
     }},
    {"NewerSchemaVersion",
     [](const std::filesystem::path& file) {
       { PreferenceStore store(file.parent_path()); }
       // The store made this file itself and closed it first; the version number is all that sets
       // it apart from a good one.
       RawDb(file).Exec("PRAGMA user_version = 2");
     }},
    {"OurIdButNoTable",
     [](const std::filesystem::path& file) {
       { PreferenceStore store(file.parent_path()); }
       RawDb(file).Exec("DROP TABLE prefs");
     }},
};

class BrokenFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, IsMovedAsideAndTheStoreStartsClean) {
  GetParam().make(file());
  // Taken before a store opens the file, so the copy moved aside can be compared byte for byte.
  std::string original = dwtest::ReadFileBytes(file());
  // Some cases open stores of their own while building the file; their lines must not count below.
  log.Clear();
  {
    PreferenceStore store(folder.path());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.HasKey("key number 1"));
    EXPECT_EQ(store.GetInt("Level"), 0);
    store.SetInt("Level", 1);
  }
  EXPECT_EQ(log.Count("moved aside"), 1);
  // Moving the file aside is the single thing reported, with no extra SQLite errors around it.
  EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
  auto broken = BrokenFiles();
  ASSERT_EQ(broken.size(), 1u);
  // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file.
  EXPECT_TRUE(dwtest::ReadFileBytes(broken[0]) == original) << "the broken file is kept as it was";

  PreferenceStore store(folder.path());
  EXPECT_EQ(store.GetInt("Level"), 1) << "the new file works";
  // Still one: opening the replacement must not move it aside in turn.
  EXPECT_EQ(BrokenFiles().size(), 1u);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFileTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreTest, AFileThatCannotBeOpenedIsLeftAlone) {
  // A directory cannot be opened as a database, but it is not a damaged preference file either, so
  // the store must neither rename nor replace it.
  std::filesystem::create_directory(file());  // something that is no file at all
  PreferenceStore store(folder.path());
  EXPECT_FALSE(store.isPersistent());
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  EXPECT_TRUE(BrokenFiles().empty());
  EXPECT_TRUE(log.Contains("running from memory"));
  EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
  store.SetInt("Level", 2);
  EXPECT_EQ(store.GetInt("Level"), 2) << "the session still works from memory";
  // Flush reports whether the values are in the file, and here there is none to take them.
  EXPECT_FALSE(store.Flush());
}

TEST_F(PreferenceStoreTest, TwoCopiesOnOneFolderSeeEachOthersKeys) {
  // Each store answers reads from its own view and learns of the other's commits when its own
  // frame is processed. That is why many checks below need one more frame of the reading side.
  PreferenceStore a(folder.path());
  PreferenceStore b(folder.path());
  // Each end of frame is followed by the writer's work on it (frames are far longer than commits).
  auto frame = [](PreferenceStore& s) {
    s.EndFrame();
    s.WaitForWriter();
  };
  a.SetInt("Level", 1);
  b.SetInt("Save_Toys", 3);
  frame(a);
  frame(b);
  // This frame of a has nothing to write. It is needed because b committed Save_Toys after a's
  // first frame.
  frame(a);
  EXPECT_EQ(a.GetInt("Save_Toys"), 3);
  EXPECT_EQ(b.GetInt("Level"), 1);

  // A key both write holds the later commit.
  a.SetInt("Level", 2);
  frame(a);
  b.SetInt("Level", 3);
  frame(b);
  // The file went from 2 to 3; a still holds its own 2 until this frame picks up the later commit.
  frame(a);
  EXPECT_EQ(a.GetInt("Level"), 3);

  // A change not yet committed stays on top of what the other copy committed meanwhile.
  a.SetInt("Save_Toys", 10);
  // b commits 20 while a's 10 is still pending. a keeps reading 10, then commits it over the 20,
  // and b takes 10 with its next frame.
  b.SetInt("Save_Toys", 20);
  frame(b);
  EXPECT_EQ(a.GetInt("Save_Toys"), 10);
  frame(a);
  EXPECT_EQ(a.GetInt("Save_Toys"), 10);
  frame(b);
  EXPECT_EQ(b.GetInt("Save_Toys"), 10);

  // A change handed to the writer but not yet committed also stays on top.
  b.SetInt("Save_Toys", 30);
  frame(b);
  a.SetInt("Save_Toys", 40);
  a.EndFrame();  // handed over; the writer reads b's commit inside a's transaction
  a.WaitForWriter();
  EXPECT_EQ(a.GetInt("Save_Toys"), 40);
  frame(b);
  EXPECT_EQ(b.GetInt("Save_Toys"), 40);

  // A deletion has to travel like a value: a must drop the key, not write its old copy back.
  b.DeleteKey("Level");
  frame(b);
  frame(a);
  EXPECT_FALSE(a.HasKey("Level"));
  EXPECT_EQ(RawDb(file()).Text("PRAGMA integrity_check"), "ok");
}

// A file damaged in a few pages is moved aside as it was, and the rows still readable in it are
// carried into the new file: losing a page costs the keys on it, not every key.
struct SalvageCase {
  const char* name;
  size_t firstDamagedPage;  // of 4096 bytes; counted from the end when `fromEnd`
  bool fromEnd;
};

class SalvageTest : public PreferenceStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

TEST_P(SalvageTest, ReadableRowsAreCarriedIntoTheNewFile) {
  WriteManyKeys(folder.path(), 3000);
  std::string bytes = dwtest::ReadFileBytes(file());
  size_t pages = bytes.size() / 4096;
  // Makes sure that the middle page exists and is not the last one, so the two cases damage
  // different places.
  ASSERT_GT(pages, 6u);
  // Page indexes start at 0. In a file of 10 pages, LastPage gives 10 - 1 = 9, and MiddlePage
  // gives 3, which covers bytes 12288 to 16383.
  size_t first = GetParam().fromEnd ? pages - GetParam().firstDamagedPage : GetParam().firstDamagedPage;
  for (size_t i = 4096 * first; i < 4096 * (first + 1) && i < bytes.size(); ++i) bytes[i] = '\x5a';
  dwtest::WriteFileBytes(file(), bytes);
  log.Clear();
  {
    PreferenceStore store(folder.path());
    EXPECT_TRUE(store.isPersistent());
    store.SetInt("Level", 4);
  }
  EXPECT_EQ(log.Count("moved aside"), 1) << ::testing::PrintToString(log.lines());
  EXPECT_EQ(log.Count("carried"), 1) << ::testing::PrintToString(log.lines());
  auto broken = BrokenFiles();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(dwtest::ReadFileBytes(broken[0]) == bytes) << "the broken file is kept as it was";

  PreferenceStore store(folder.path());
  EXPECT_EQ(store.GetInt("Level"), 4);
  int kept = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string key = "key number " + std::to_string(i);
    // Rows on the damaged page may be missing, but a row that was carried over must hold its right
    // value.
    if (!store.HasKey(key)) continue;
    EXPECT_EQ(store.GetInt(key), i) << key;
    ++kept;
  }
  EXPECT_GT(kept, 2500) << "one damaged page holds far fewer rows";
  // At least one row must be lost, or the damage missed the table and the test proved nothing
  // about salvage.
  EXPECT_LT(kept, 3000);
  EXPECT_EQ(RawDb(file()).Text("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Pages, SalvageTest,
                         ::testing::Values(SalvageCase{"LastPage", 1, true},
                                           SalvageCase{"MiddlePage", 3, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreTest, WritesThatKeepFailingAreCountedAtShutdown) {
  { PreferenceStore store(folder.path()); }
  // The block above only creates the file, so that the store below opens an existing one before
  // the lock is taken.
  log.Clear();
  {
    PreferenceStore store(folder.path());
    RawDb other(file());
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock for the whole run (as a read-only file would)
    store.SetInt("Level", 2);
    store.SetFloat("Volume", 0.5f);
    store.EndFrame();
    // A second failing frame: the notice about trying again must still appear only once.
    store.EndFrame();
    // Called while the lock is still held, so the last attempt fails as well and both keys, Level
    // and Volume, count as lost.
    store.Shutdown();
    other.Exec("ROLLBACK");
    EXPECT_EQ(log.Count("the changes are kept and tried again"), 1) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.Count("2 changed keys of this run are not kept"), 1)
        << ::testing::PrintToString(log.lines());
    // The count is static, so it can be read without a store, as a process does on its way out.
    EXPECT_EQ(PreferenceStore::KeysLostAtExit(), 2u);
  }
  {
    PreferenceStore store(folder.path());
    // A run that loses nothing must set the count back to 0 and not leave the 2 of the run before.
    store.Shutdown();
  }
  EXPECT_EQ(PreferenceStore::KeysLostAtExit(), 0u);
}

TEST_F(PreferenceStoreTest, ABusyFileKeepsTheWritesAndTakesThemLater) {
  PreferenceStore store(folder.path());
  RawDb other(file());
  other.Exec("BEGIN IMMEDIATE");  // the other copy is in the middle of a write
  store.SetInt("Level", 2);
  store.EndFrame();
  // Values handed to the writer count as pending until the file has taken them.
  EXPECT_TRUE(store.hasPendingWrites());
  store.WaitForWriter();
  EXPECT_TRUE(store.hasPendingWrites()) << "the file did not take them";
  store.EndFrame();
  store.WaitForWriter();
  EXPECT_EQ(log.Count("could not write"), 1) << "one line, not one per frame";
  // Releases the write lock, so the next frame's attempt can succeed with no new write from the
  // game.
  other.Exec("COMMIT");

  store.EndFrame();
  store.WaitForWriter();
  EXPECT_FALSE(store.hasPendingWrites());
  EXPECT_EQ(other.Value("Level"), 2);
  EXPECT_TRUE(log.Contains("takes writes again"));
}

// Another program breaking the file under the running game, and how the game gets to notice.
struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path& file)> damage;
  // Chooses the path through the test: a commit that runs into the damage, or a flush with nothing
  // to write that has to look for it.
  bool foundByTheNextCommit;  // else by the check at pause
};
/// Names the case in test listings and failure messages.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"SchemaPointsNowhere",
     [](const std::filesystem::path& file) {
       // Points the table at a page far beyond the end of the file. Changing schema_version makes
       // the connection that is already open read the schema again; without it the store could go
       // on with the sound one it remembers.
       RawDb(file).Exec(
           "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = 9999 WHERE name = 'prefs';"
           "PRAGMA schema_version = 1000");
     },
     true},
    {"PagesOverwritten",
     [](const std::filesystem::path& file) {
       // Moves the write-ahead log into the main file and empties it. Otherwise good copies of the
       // pages in the log could hide the damage done below.
       RawDb(file).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
       // Opened for reading and writing because opening for output alone would empty the file.
       std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
       // Skips two pages of 4096 bytes and overwrites the next two, bytes 8192 to 16383. The start
       // of the file stays intact, so it still looks like a database.
       f.seekp(4096 * 2);
       std::string junk(4096 * 2, '\x5a');
       f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     },
     false},
};

class DamageWhileRunningTest : public PreferenceStoreTest,
                               public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageWhileRunningTest, KeepsEveryValueInANewFile) {
  PreferenceStore store(folder.path());
  // Enough rows that the overwritten pages are ones the table uses.
  for (int i = 0; i < 3000; ++i) store.SetInt("key number " + std::to_string(i), i);
  store.SetFloat("Save_Sensitivity", 0.5f);
  store.EndFrame();
  store.WaitForWriter();
  GetParam().damage(file());
  if (GetParam().foundByTheNextCommit) {
    // A new value is needed here, so that the writer has something to commit and runs into the
    // damage.
    store.SetInt("Save_Toys", 3);
    store.EndFrame();
    store.WaitForWriter();
    EXPECT_EQ(log.Count("moved aside"), 1) << ::testing::PrintToString(log.lines());
    // The frame before found the damage and moved the file aside; after this one nothing may be
    // left pending.
    store.EndFrame();
    store.WaitForWriter();
  } else {
    // Must succeed although the old file is damaged, because the values held in memory go to the
    // new file within this call.
    EXPECT_TRUE(store.Flush());  // the game goes to the background, nothing pending
    EXPECT_EQ(log.Count("moved aside"), 1) << ::testing::PrintToString(log.lines());
  }
  EXPECT_FALSE(store.hasPendingWrites());
  EXPECT_TRUE(log.Contains("writing what the game holds to a new file"));
  EXPECT_EQ(BrokenFiles().size(), 1u);

  // Opened while the first store is still alive, so the values must already be in the file and not
  // wait for that store to close.
  PreferenceStore reopened(folder.path());
  EXPECT_EQ(reopened.GetInt("key number 2999"), 2999);
  EXPECT_EQ(reopened.GetFloat("Save_Sensitivity"), 0.5f);
  // The key is written on that path alone.
  if (GetParam().foundByTheNextCommit) {
    EXPECT_EQ(reopened.GetInt("Save_Toys"), 3);
  }
  EXPECT_EQ(BrokenFiles().size(), 1u) << "the new file is sound";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamageWhileRunningTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

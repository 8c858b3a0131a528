// Save files: SaveSystem over the save file format, and the Save record of map objects, kept by
// their paths and found again when read.

#include <gmock/gmock.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "core/save.h"
#include "core/save_system.h"
#include "core_fixture.h"
#include "platform/data/field_io.h"
#include "temp_folder.h"

namespace {

using coretest::CoreTest;
using coretest::kFrame;

/// A record of another type, stored under another name.
struct SettingsRecord {
  // Stored with the file by SaveData, which lets a load for a different record type refuse it.
  static constexpr std::string_view kSaveRecordName = "Settings";
  int volume = 0;
  // One template serves both directions, since cereal passes in either an output or an input
  // archive. The order of the fields here is the order in the file.
  template <class A>
  void serialize(A& a) {
    a(volume);
  }
};

// Gives each test its own temporary folder and, on request, a small tree of live objects whose
// paths can be saved and looked up again.
class SaveSystemTest : public CoreTest {
 protected:
  /// Builds Map1/Props/Crate, Map1/Props/Lamp and Map1/Door as live objects.
  void BuildMap() {
    map_ = engine().CreateObject("Map1");
    dw::SceneObject* props = engine().CreateObject("Props", map_->transform());
    crate_ = engine().CreateObject("Crate", props->transform());
    lamp_ = engine().CreateObject("Lamp", props->transform());
    door_ = engine().CreateObject("Door", map_->transform());
  }
  // Copies the paths in list order, so ElementsAre also checks that saving and loading keep the
  // order.
  static std::vector<std::string> Paths(const game::Save& save) {
    std::vector<std::string> out;
    for (const game::SavedObject& e : save.map) out.push_back(e.path);
    return out;
  }

  dwtest::TempFolder files_{"dw-saves"};
  // Borrowed pointers, null until BuildMap() has run. After a test destroys crate_, that pointer
  // must not be dereferenced.
  dw::SceneObject* map_ = nullptr;
  dw::SceneObject* crate_ = nullptr;
  dw::SceneObject* lamp_ = nullptr;
  dw::SceneObject* door_ = nullptr;
};

TEST_F(SaveSystemTest, AMissingFileLogsItsOneLineReturnsNoneAndCreatesNothing) {
  const std::string path = (files_ / "SavePen.vornelt").string();
  // Drops whatever the set-up logged, because the check below expects exactly one line.
  log.Clear();
  EXPECT_FALSE(game::SaveSystem::LoadData<game::Save>(path).has_value());
  // The text is matched exactly, including the absence of a space between "in" and the path.
  EXPECT_THAT(log.lines(), testing::ElementsAre("Save file not found in" + path));
  EXPECT_FALSE(std::filesystem::exists(path));
  // The folder must stay empty too, so a failed load may not leave a helper file behind under
  // another name.
  EXPECT_TRUE(std::filesystem::is_empty(files_.path()));
}

TEST_F(SaveSystemTest, ASaveRoundTripsItsObjectPathsAndFindsTheObjectsAgain) {
  BuildMap();
  game::Save save;
  // Lamp and Props are left out on purpose: the record holds just the objects pushed into it, not
  // the whole tree.
  for (dw::SceneObject* o : {map_, crate_, door_}) save.map.push_back(game::SavedObject::Of(o));
  const std::string path = (files_ / "SavePen.vornelt").string();
  game::SaveSystem::SaveData(save, path);

  auto loaded = game::SaveSystem::LoadData<game::Save>(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_THAT(Paths(*loaded), testing::ElementsAre("Map1", "Map1/Props/Crate", "Map1/Door"));
  ASSERT_EQ(loaded->map.size(), 3u);
  // The objects are still alive, so each stored path has to lead back to the very same instance
  // and not to a copy.
  EXPECT_EQ(loaded->map[0].object.Get(), map_);
  EXPECT_EQ(loaded->map[1].object.Get(), crate_);
  EXPECT_EQ(loaded->map[2].object.Get(), door_);
}

TEST_F(SaveSystemTest, AnEntryWhoseObjectIsGoneKeepsItsPathAndReadsNull) {
  BuildMap();
  game::Save save;
  save.map.push_back(game::SavedObject::Of(crate_));
  save.map.push_back(game::SavedObject::Of(lamp_));
  const std::string path = (files_ / "SavePen.vornelt").string();
  game::SaveSystem::SaveData(save, path);
  engine().Destroy(crate_);
  // Runs one frame so that the destroyed crate is gone before the load looks up its path.
  Step(1, kFrame);

  auto loaded = game::SaveSystem::LoadData<game::Save>(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_THAT(Paths(*loaded), testing::ElementsAre("Map1/Props/Crate", "Map1/Props/Lamp"));
  // The entry stays in place with a null object, which keeps the order and count of the list. Code
  // that walks a loaded list has to allow for null.
  EXPECT_EQ(loaded->map[0].object.Get(), nullptr);
  EXPECT_EQ(loaded->map[1].object.Get(), lamp_);
  // The lamp comes after the null entry, so Contains() must get past that entry to find it.
  EXPECT_TRUE(loaded->Contains(*lamp_));
}

// One way to spoil a file. `bytes` is a function rather than a fixed string because some cases are
// cut from a valid save, which exists only once the test has built its map.
struct BadFileCase {
  const char* name;
  friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
  std::string (*bytes)(const std::string& validSave);
};

class SaveSystemBadFiles : public SaveSystemTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(SaveSystemBadFiles, ReturnNone) {
  BuildMap();
  game::Save save;
  for (dw::SceneObject* o : {crate_, lamp_, door_}) save.map.push_back(game::SavedObject::Of(o));
  const std::filesystem::path valid = files_ / "valid.vornelt";
  game::SaveSystem::SaveData(save, valid.string());
  // Proves that the undamaged file loads, so the failure below can only come from the changed
  // bytes.
  ASSERT_TRUE(game::SaveSystem::LoadData<game::Save>(valid.string()).has_value());

  const std::filesystem::path bad = files_ / "bad.vornelt";
  dwtest::WriteFileBytes(bad, GetParam().bytes(dwtest::ReadFileBytes(valid)));
  log.Clear();
  EXPECT_FALSE(game::SaveSystem::LoadData<game::Save>(bad.string()).has_value());
  // Applies to every case: a damaged file gives one log line, neither silence nor a series of
  // messages.
  EXPECT_EQ(log.lines().size(), 1u) << "one line says why";
}

std::string Truncated(const std::string& valid) { return valid.substr(0, valid.size() / 2); }
std::string Empty(const std::string&) { return {}; }
std::string NotASave(const std::string&) { return "{\"map\": [\"Map1\"]}"; }
// A well-formed file whose record claims a billion entries it does not hold.
std::string HugeCount(const std::string&) {
  // The leading 1 is cereal's marker for little-endian data. The eight bytes after it are the
  // entry count, with 0x40 in the fourth: 0x40000000, or 1,073,741,824 entries, and then the
  // payload ends. The load has to fail without reserving room for them.
  std::string payload(1, '\x01');
  for (int i = 0; i < 8; ++i) payload.push_back(i == 3 ? '\x40' : '\0');
  return dw::SaveFile::Wrap(game::Save::kSaveRecordName, payload);
}
// A path whose length runs past the end of the record.
std::string LongPath(const std::string&) {
  std::string payload(1, '\x01');
  // A count of one entry. The explicit length 8 is needed because a string built from the bare
  // literal would stop at its first zero byte.
  payload += std::string("\x01\0\0\0\0\0\0\0", 8);
  // The path length, 0xFFFF or 65535 in little-endian order, while only the four bytes of "Map1"
  // follow.
  payload += std::string("\xff\xff\0\0\0\0\0\0", 8);
  payload += "Map1";
  return dw::SaveFile::Wrap(game::Save::kSaveRecordName, payload);
}
std::string AnotherRecordType(const std::string&) {
  SettingsRecord other{7};
  std::ostringstream payload(std::ios::binary);
  {
    // The archive lives in its own block so that it is destroyed, and has finished writing, before
    // the stream's contents are taken.
    cereal::PortableBinaryOutputArchive archive(payload,
                                                cereal::PortableBinaryOutputArchive::Options::LittleEndian());
    archive(other);
  }
  // The wrapping and the payload are both valid; only the record name differs from the one a Save
  // load expects.
  return dw::SaveFile::Wrap(SettingsRecord::kSaveRecordName, payload.str());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSystemBadFiles,
                         testing::Values(BadFileCase{"Truncated", &Truncated}, BadFileCase{"Empty", &Empty},
                                         BadFileCase{"NotASaveFile", &NotASave},
                                         BadFileCase{"HugeEntryCount", &HugeCount},
                                         BadFileCase{"PathPastTheEnd", &LongPath},
                                         BadFileCase{"AnotherRecordType", &AnotherRecordType}),
                         [](const testing::TestParamInfo<BadFileCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(SaveSystemTest, AFileOfAnotherRecordTypeWrittenThroughSaveDataReadsAsNone) {
  const std::string path = (files_ / "settings.vornelt").string();
  game::SaveSystem::SaveData(SettingsRecord{3}, path);
  // Loading it as its own type first shows that the file is good, so the refusal below is due to
  // the record type alone.
  ASSERT_TRUE(game::SaveSystem::LoadData<SettingsRecord>(path).has_value());
  EXPECT_FALSE(game::SaveSystem::LoadData<game::Save>(path).has_value());
}

TEST_F(SaveSystemTest, TheConstructorListsTheCurrentMapThenTheObjectAndTakesTheFileWhenThereIsOne) {
  LoadGame();
  // The constructor lists the current map, so a chapter must be playing; the frame gives it time
  // to come up before mapController is checked.
  controller().PlayChapter(0);
  Step(1, kFrame);
  ASSERT_TRUE(controller().mapController);
  dw::SceneObject* map = controller().mapController->gameObject();
  dw::SceneObject* marker = engine().CreateObject("Marker", map->transform());

  const std::filesystem::path file = game::PreConsts::Path_SAVEMAP();
  std::filesystem::create_directories(file.parent_path());
  // This path is the game's own and not inside files_. A file left there would be read in place of
  // the current map and spoil the first checks; removing a missing file is no error.
  std::filesystem::remove(file);

  game::Save fresh(game::SaveType::MAP, marker);
  ASSERT_EQ(fresh.map.size(), 2u);
  EXPECT_EQ(fresh.map[0].object.Get(), map);
  EXPECT_EQ(fresh.map[1].object.Get(), marker);
  EXPECT_EQ(fresh.map[1].path, dw::ObjectPath(*map) + "/Marker");
  // The map is listed first and then passed again as the object, so a single entry remains.
  EXPECT_EQ(game::Save(game::SaveType::MAP, map).map.size(), 1u) << "an object already listed is not added";
  EXPECT_TRUE(game::Save(static_cast<game::SaveType>(1), marker).map.empty()) << "only MAP records objects";

  // With a file, its list is taken instead of the current map.
  game::Save stored;
  // The stored list holds only the marker. The result must too: the current map is not put in
  // front, and the marker passed to the constructor is not added twice.
  stored.map.push_back(game::SavedObject::Of(marker));
  game::SaveSystem::SaveData(stored, file.string());
  game::Save fromFile(game::SaveType::MAP, marker);
  EXPECT_THAT(Paths(fromFile), testing::ElementsAre(dw::ObjectPath(*marker)));
  EXPECT_EQ(fromFile.map[0].object.Get(), marker);
  // Leaves no file behind for a later test whose constructor call would pick it up.
  std::filesystem::remove(file);
}

}  // namespace

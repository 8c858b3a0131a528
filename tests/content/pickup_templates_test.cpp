// The remote-control and battery pickups of content/templates/items/ show or hide from the
// stored progress when a map places them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/prefs.h"
#include "core/save_pos_item.h"
#include "engine_fixture.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/data/content_library.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "temp_folder.h"

namespace {

/// A temporary folder that outlives the engine of the test (it is a base constructed first).
class DataFolder {
 protected:
  dwtest::TempFolder dataFolder_{"dw-content"};
};

// One template placed under one stored progress. The two numbers are written to the preferences as
// they stand, and shown is the active state expected right after placing.
struct PickupCase {
  const char* name;
  const char* file;
  game::Item item;
  int remoteControl, droneControl;  // the stored progress
  bool shown;
  friend void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }
};

// DataFolder has to stay the first base. Bases are built in order and destroyed in reverse, so the
// folder exists before the engine and is removed only after the engine and its preference store
// are gone.
class PickupTemplates : public DataFolder,
                        public dwtest::EngineTest,
                        public testing::WithParamInterface<PickupCase> {
 protected:
  PickupTemplates() : content(engine().AddSystem<dw::ContentLibrary>(0, DW_CONTENT_PATH)) {
    dw::RegisterPlatformTypes();
    game::RegisterGameTypes();
    auto assets = dw::LoadPlatformAssets(DW_CONTENT_PATH);
    EXPECT_TRUE(assets) << assets.error();
    auto folder = dw::SetUpDataFolder(dataFolder_.path().string());
    EXPECT_TRUE(folder) << folder.error();
    // The store lives in the temporary folder, so each case starts with nothing stored and leaves
    // no progress for the next.
    dw::InstallPreferenceStore(engine(), dataFolder_.path());
  }
  dw::ContentLibrary& content;
};

TEST_P(PickupTemplates, ShowFromTheStoredProgress) {
  const PickupCase& c = GetParam();
  // Both values must be stored before Instantiate. No frame is stepped afterwards, so the pickup
  // has to settle its visibility while it is being placed.
  game::Prefs::SAVE_REMOTECONTROL(c.remoteControl);
  game::Prefs::SAVE_DRONECONTROL(c.droneControl);
  auto pickup = content.LoadTemplate(c.file);
  ASSERT_TRUE(pickup) << pickup.error();
  dw::SceneObject* placed = engine().Instantiate(**pickup);
  ASSERT_NE(placed, nullptr);
  auto* save = placed->GetComponent<game::SavePosItem>();
  ASSERT_NE(save, nullptr) << c.file << " carries no SavePosItem";
  // The item is checked as well as the visibility, because RemotePickedUp and BatteryBothFound
  // both expect a hidden object and could not tell a mixed-up item apart.
  EXPECT_EQ(save->nameItem, c.item);
  EXPECT_EQ(placed->activeSelf(), c.shown);
}

// The remote shows at 0 and hides at 1. The battery needs both numbers: hidden at 0 and 0, shown
// at 1 and 1, hidden again at 1 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, PickupTemplates,
                         testing::Values(PickupCase{"RemoteFresh", "templates/items/remote_control.json",
                                                    game::Item::REMOTECONTROL, 0, 0, true},
                                         PickupCase{"RemotePickedUp", "templates/items/remote_control.json",
                                                    game::Item::REMOTECONTROL, 1, 0, false},
                                         PickupCase{"BatteryFresh", "templates/items/battery.json",
                                                    game::Item::BATTERIES, 0, 0, false},
                                         PickupCase{"BatteryAfterTheRemote", "templates/items/battery.json",
                                                    game::Item::BATTERIES, 1, 1, true},
                                         PickupCase{"BatteryBothFound", "templates/items/battery.json",
                                                    game::Item::BATTERIES, 1, 2, false}),
                         [](const testing::TestParamInfo<PickupCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace

// SavePosItem: the remote-control and battery pickups show or hide from the stored progress
// every time they are activated, and the operations bound in the scene move and show them.

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "core/prefs.h"
#include "core/save_pos_item.h"
#include "core_fixture.h"
#include "platform/core/method_registry.h"

namespace {

using coretest::CoreTest;

// A remote and three batteries: Battery1 carries the component itself; Battery2 and Battery3 are
// driven from a holder above them through objTransform, Battery3 authored hidden.
constexpr const char* kPickups = R"({"objects": [
  {"name": "Pickups", "children": [
    {"name": "Remote", "components": [{"type": "SavePosItem", "nameItem": "REMOTECONTROL"}]},
    {"name": "Battery1", "components": [{"type": "SavePosItem", "nameItem": "BATTERIES"}]},
    {"name": "Holder2", "components": [{"type": "SavePosItem", "nameItem": "BATTERIES",
                                        "objTransform": "Pickups/Holder2/Battery2"}],
     "children": [{"name": "Battery2"}]},
    {"name": "Holder3", "components": [{"type": "SavePosItem", "nameItem": "BATTERIES",
                                        "objTransform": "Pickups/Holder3/Battery3",
                                        "localPos": [1, 2, 3], "localRot": [0, 90, 0]}],
     "children": [{"name": "Battery3", "active": false}]},
    {"name": "Plain", "components": [{"type": "SavePosItem"}]}
  ]}
]})";

// Fixture that reads the pickups back through their active flags. A test stores the progress first
// and calls Place() afterwards, because the components read it while the new objects are being
// activated.
class SavePosItemTest : public CoreTest {
 protected:
  // ASSERT_TRUE returns only from Place() itself, so each caller checks HasFatalFailure() before
  // it looks up objects that a failed load never created.
  void Place() {
    auto scene = content().LoadSceneText("scenes/pickups.json", kPickups);
    ASSERT_TRUE(scene) << scene.error();
    engine().InstantiateAll(**scene);
  }
  // Reads the object's own flag rather than its state in the hierarchy, so a hidden pickup can be
  // told apart from the holder above it.
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }
};

// One row of stored progress with the visibility expected after Place(). PrintTo is found by
// GoogleTest through the argument's type and prints the case name instead of raw bytes.
struct ProgressCase {
  const char* name;
  friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
  int remoteControl;  // Save_RemoteControl
  int droneControl;   // Save_DroneControl
  bool remote, battery1, battery2, battery3;
};

class SavePosItemProgress : public SavePosItemTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(SavePosItemProgress, ShowsWhatIsStillToBeFound) {
  const ProgressCase& c = GetParam();
  game::Prefs::SAVE_REMOTECONTROL(c.remoteControl);
  game::Prefs::SAVE_DRONECONTROL(c.droneControl);
  Place();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Shown("Pickups/Remote"), c.remote);
  EXPECT_EQ(Shown("Pickups/Battery1"), c.battery1);
  EXPECT_EQ(Shown("Pickups/Holder2/Battery2"), c.battery2);
  // Expected hidden in every row. In RemoteOnly Battery2 shows while Battery3 does not, so
  // progress that allows a battery does not by itself show one that was authored hidden.
  EXPECT_EQ(Shown("Pickups/Holder3/Battery3"), c.battery3);
  EXPECT_TRUE(Shown("Pickups/Holder2")) << "a holder stays, only its pickup hides";
  // Plain names no item, so no stored value may hide it.
  EXPECT_TRUE(Shown("Pickups/Plain"));
}

// The remote shows while its value is 0. Batteries need the remote found and fewer than two
// batteries stored: (1, 1) still shows both, (1, 2) hides both, and (0, 1) hides both because the
// remote is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavePosItemProgress,
    testing::Values(ProgressCase{"FreshInstallation", 0, 0, true, false, false, false},
                    ProgressCase{"RemoteOnly", 1, 0, false, true, true, false},
                    ProgressCase{"RemoteAndOneBattery", 1, 1, false, true, true, false},
                    ProgressCase{"RemoteAndTwoBatteries", 1, 2, false, false, false, false},
                    ProgressCase{"BatteriesWithoutRemote", 0, 1, true, false, false, false}),
    [](const testing::TestParamInfo<ProgressCase>& p) { return std::string(p.param.name); });

TEST_F(SavePosItemTest, EveryActivationLooksAtTheProgressAgain) {
  game::Prefs::SAVE_REMOTECONTROL(1);
  Place();
  if (HasFatalFailure()) return;
  // Both batteries must start out shown, otherwise the hidden checks at the end would pass without
  // any change.
  ASSERT_TRUE(Shown("Pickups/Battery1"));
  ASSERT_TRUE(Shown("Pickups/Holder2/Battery2"));
  // The second battery is found in this run; a revive deactivates and reactivates the map.
  game::Prefs::SAVE_DRONECONTROL(2);
  // Only the common parent is toggled, so the components below must react to being reactivated
  // through it. Storing the new value alone is not expected to hide anything.
  Object("Pickups").SetActive(false);
  Object("Pickups").SetActive(true);
  EXPECT_FALSE(Shown("Pickups/Battery1"));
  EXPECT_FALSE(Shown("Pickups/Holder2/Battery2"));
  EXPECT_FALSE(Shown("Pickups/Remote"));
}

TEST_F(SavePosItemTest, TheBoundOperationsMoveTurnShowAndHideThePickup) {
  game::Prefs::SAVE_REMOTECONTROL(1);
  Place();
  if (HasFatalFailure()) return;
  auto& holder = *Object("Pickups/Holder3").GetComponent<game::SavePosItem>();
  dw::Transform& battery = *Object("Pickups/Holder3/Battery3").transform();
  // The operations are called by name through the method registry, the way scene bindings reach
  // them. The ASSERT stops the test if a name is not bound.
  ASSERT_TRUE(dw::Methods::Call(holder, "Pos"));
  ASSERT_TRUE(dw::Methods::Call(holder, "Rot"));
  // The expected values come from the holder's localPos [1, 2, 3] and localRot [0, 90, 0].
  EXPECT_NEAR(battery.localPosition().y, 2.0f, 1e-5f);
  EXPECT_NEAR(battery.localPosition().z, 3.0f, 1e-5f);
  EXPECT_NEAR(battery.localEulerAngles().y, 90.0f, 1e-3f);
  // Would read 1 if Pos moved the component's own object instead of the one named by objTransform.
  EXPECT_EQ(Object("Pickups/Holder3").transform()->localPosition().x, 0.0f) << "the holder stays put";
  // Battery3 starts hidden, so showing it first proves that the call has an effect before hiding
  // is tried.
  ASSERT_TRUE(dw::Methods::Call(holder, "DisplayAndHide", dw::MethodArg(true)));
  EXPECT_TRUE(Shown("Pickups/Holder3/Battery3"));
  ASSERT_TRUE(dw::Methods::Call(holder, "DisplayAndHide", dw::MethodArg(false)));
  EXPECT_FALSE(Shown("Pickups/Holder3/Battery3"));
}

}  // namespace

// Prefs on the preference store: a fresh store reads zero, every property writes its own key
// (seen by a second store on the same file), floats come back bit for bit, and the sent-once
// flags do not touch each other.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/pre_consts.h"
#include "core/prefs.h"
#include "core_fixture.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"

using coretest::CoreTest;
using game::Prefs;

namespace {

using PrefsTest = CoreTest;

// One int property: its key, written here as a literal so that a wrong key inside Prefs shows up,
// and its two overloads as plain function pointers.
struct IntPref {
  const char* key;
  int32_t (*get)();
  void (*set)(int32_t);
};
struct FloatPref {
  const char* key;
  float (*get)();
  void (*set)(float);
};

// Prefs uses one name for reader and writer; the casts pick the overload by its signature.
#define DW_INT(Name, Key) \
  IntPref { Key, static_cast<int32_t (*)()>(&Prefs::Name), static_cast<void (*)(int32_t)>(&Prefs::Name) }
#define DW_FLOAT(Name, Key) \
  FloatPref { Key, static_cast<float (*)()>(&Prefs::Name), static_cast<void (*)(float)>(&Prefs::Name) }

// The tests hand out running values while walking this list, so writing and reading back rely on
// the same order. A new preference joins the checks once it has a row here.
const std::vector<IntPref>& IntPrefs() {
  static const std::vector<IntPref> all = {
      DW_INT(LEVEL, "Level"),
      DW_INT(LEVEL_START, "Level_Start"),
      DW_INT(LEVEL_END, "Level_End"),
      DW_INT(CHECKCAM_MAP3, "CheckCam_Map3"),
      DW_INT(SAVE_INTROGAME, "Save_IntroGame"),
      DW_INT(SAVE_TOYS, "Save_Toys"),
      DW_INT(SAVE_DRONECONTROL, "Save_DroneControl"),
      DW_INT(SAVE_REMOTECONTROL, "Save_RemoteControl"),
      DW_INT(SAVE_CAMUPDATEDRONE, "Save_CamUpdateDrone"),
      DW_INT(SAVE_FIRSTCHECKDRONE, "Save_FirstCheckDrone"),
      DW_INT(TUTORIAL, "Tutorial"),
      DW_INT(TUTORIALSLIDE, "Tutorial_Slide"),
      DW_INT(FIRSTGAME, "First_Game"),
      DW_INT(FB_PICKUP_TOY1_MAP1, "PickUp_TOY1_Map1"),
      DW_INT(FB_PICKUP_TOY2_MAP1, "PickUp_TOY2_Map1"),
      DW_INT(FB_PICKUP_TOY3_MAP1, "PickUp_TOY3_Map1"),
      DW_INT(FB_PICKUP_TOY4_MAP1, "PickUp_TOY4_Map1"),
      DW_INT(FB_PICKUP_TOY5_MAP1, "PickUp_TOY5_Map1"),
      DW_INT(FB_CLICK_KEY_TUTORIALS, "CLICK_KEY_TUTORIALS"),
  };
  return all;
}

const std::vector<FloatPref>& FloatPrefs() {
  static const std::vector<FloatPref> all = {
      DW_FLOAT(SAVEVOLUMESOUND, "Save_VolumeSound"),
      DW_FLOAT(SAVEVOLUMEMUSIC, "Save_VolumeMusic"),
      DW_FLOAT(SAVESENDITIVITY, "Save_Sensitivity"),
  };
  return all;
}

TEST_F(PrefsTest, AFreshStoreReadsZeroEverywhere) {
  for (const IntPref& p : IntPrefs()) EXPECT_EQ(p.get(), 0) << p.key;
  for (const FloatPref& p : FloatPrefs()) EXPECT_EQ(p.get(), 0.0f) << p.key;
}

// Each property gets a different value, 100 to 118 for the ints and 0.75, 1.25 and 1.75 for the
// floats. If two properties shared a key, the later write would replace the earlier one, which
// would then read back wrong.
TEST_F(PrefsTest, EveryPropertyWritesItsOwnKeyToTheFile) {
  int32_t value = 100;
  for (const IntPref& p : IntPrefs()) p.set(value++);
  float f = 0.25f;
  for (const FloatPref& p : FloatPrefs()) p.set(f += 0.5f);
  Step(1);  // the store hands the frame's writes to the writer thread at the end of the frame
  dw::PreferenceStore::Current().WaitForWriter();
  // A second store on the same folder reads what reached the disk, not the memory of the running
  // one, so the writer must have finished first.
  dw::PreferenceStore reopened(dataDir_);
  value = 100;
  for (const IntPref& p : IntPrefs()) EXPECT_EQ(reopened.GetInt(p.key), value++) << p.key;
  f = 0.25f;
  for (const FloatPref& p : FloatPrefs()) EXPECT_EQ(reopened.GetFloat(p.key), f += 0.5f) << p.key;
}

TEST_F(PrefsTest, FloatsComeBackBitForBit) {
  // Values that a short decimal text or a flush to zero would spoil: 0.1 has no exact binary form,
  // 0.99999994 is the float just below 1, and the last three are negative zero and the smallest
  // and largest positive floats.
  const float values[] = {1.0f,
                          0.5f,
                          0.1f,
                          0.99999994f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max()};
  for (float v : values) {
    Prefs::SAVEVOLUMEMUSIC(v);
    Step(1);
    dw::PreferenceStore::Current().WaitForWriter();
    dw::PreferenceStore reopened(dataDir_);
    const float back = reopened.GetFloat(game::PreConsts::SAVE_VOLUMEMUSIC);
    // Bytes are compared because -0.0f == 0.0f is true, so EXPECT_EQ on the floats would miss a
    // lost sign.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    const float read = Prefs::SAVEVOLUMEMUSIC();
    EXPECT_EQ(std::memcmp(&read, &v, sizeof v), 0) << v;
  }
}

TEST_F(PrefsTest, TheToyEventFlagsAreIndependent) {
  Prefs::FB_PICKUP_TOY3_MAP1(1);
  EXPECT_EQ(Prefs::FB_PICKUP_TOY1_MAP1(), 0);
  EXPECT_EQ(Prefs::FB_PICKUP_TOY2_MAP1(), 0);
  EXPECT_EQ(Prefs::FB_PICKUP_TOY3_MAP1(), 1);
  EXPECT_EQ(Prefs::FB_PICKUP_TOY4_MAP1(), 0);
  EXPECT_EQ(Prefs::FB_PICKUP_TOY5_MAP1(), 0);
  EXPECT_EQ(Prefs::FB_CLICK_KEY_TUTORIALS(), 0);
}

TEST_F(PrefsTest, TheSaveFileLivesInTheDataFolder) {
  EXPECT_EQ(game::PreConsts::Path_SAVEMAP(), dw::PersistentDataPath() + "/SavePen.vornelt");
  // Both calls must return a reference to the same string, not a fresh one each time.
  EXPECT_EQ(&game::PreConsts::Path_SAVEMAP(), &game::PreConsts::Path_SAVEMAP());
}

}  // namespace

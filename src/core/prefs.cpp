/*
 * Connects typed accessors to the preference store. Two macros each write a getter and a setter,
 * and the list below them pairs an accessor with its key in PreConsts. No value is cached here:
 * each call goes to the current store, so a read sees the latest write.
 */
#include "core/prefs.h"

#include "core/pre_consts.h"
#include "platform/storage/preference_store.h"

namespace game {

// Name and Key are separate because they can differ, as in TUTORIALSLIDE with TUTORIAL_SLIDE. The
// PreConsts:: prefix is needed: inside a Prefs member a bare LEVEL would mean the accessor itself.
#define DW_PREF_INT(Name, Key)                                                                 \
  int32_t Prefs::Name() { return dw::PreferenceStore::Current().GetInt(PreConsts::Key); }      \
  void Prefs::Name(int32_t value) { dw::PreferenceStore::Current().SetInt(PreConsts::Key, value); }
// The float twin; a key must use the macro of the type declared in the header, or the definition
// does not match.
#define DW_PREF_FLOAT(Name, Key)                                                               \
  float Prefs::Name() { return dw::PreferenceStore::Current().GetFloat(PreConsts::Key); }      \
  void Prefs::Name(float value) { dw::PreferenceStore::Current().SetFloat(PreConsts::Key, value); }

DW_PREF_INT(LEVEL, LEVEL)
DW_PREF_INT(LEVEL_START, LEVEL_START)
DW_PREF_INT(LEVEL_END, LEVEL_END)
DW_PREF_INT(CHECKCAM_MAP3, CHECKCAM_MAP3)
DW_PREF_INT(SAVE_INTROGAME, SAVE_INTROGAME)
DW_PREF_INT(SAVE_TOYS, SAVE_TOYS)
DW_PREF_INT(SAVE_DRONECONTROL, SAVE_DRONECONTROL)
DW_PREF_INT(SAVE_REMOTECONTROL, SAVE_REMOTECONTROL)
DW_PREF_INT(SAVE_CAMUPDATEDRONE, SAVE_CAMUPDATEDRONE)
DW_PREF_INT(SAVE_FIRSTCHECKDRONE, SAVE_FIRSTCHECKDRONE)
DW_PREF_INT(TUTORIAL, TUTORIAL)
DW_PREF_INT(TUTORIALSLIDE, TUTORIAL_SLIDE)
DW_PREF_INT(FIRSTGAME, FIRST_GAME)
DW_PREF_FLOAT(SAVEVOLUMESOUND, SAVE_VOLUMESOUND)
DW_PREF_FLOAT(SAVEVOLUMEMUSIC, SAVE_VOLUMEMUSIC)
DW_PREF_FLOAT(SAVESENDITIVITY, SAVE_SENSITIVITY)
DW_PREF_INT(FB_PICKUP_TOY1_MAP1, FB_PICKUP_TOY1_MAP1)
DW_PREF_INT(FB_PICKUP_TOY2_MAP1, FB_PICKUP_TOY2_MAP1)
DW_PREF_INT(FB_PICKUP_TOY3_MAP1, FB_PICKUP_TOY3_MAP1)
DW_PREF_INT(FB_PICKUP_TOY4_MAP1, FB_PICKUP_TOY4_MAP1)
DW_PREF_INT(FB_PICKUP_TOY5_MAP1, FB_PICKUP_TOY5_MAP1)
DW_PREF_INT(FB_CLICK_KEY_TUTORIALS, FB_CLICK_KEY_TUTORIALS)

#undef DW_PREF_INT
#undef DW_PREF_FLOAT

}  // namespace game

#pragma once
// Prefs: the player's progress and settings, one read and one write per preference key, on the
// preference store. A key never written reads 0 (or 0.0). Writes are seen by the next read at
// once; the store persists them by itself. Nothing is clamped: callers read, change and write.
//
//   Prefs::LEVEL(Prefs::LEVEL() + 1);
//   if (Prefs::SAVEVOLUMEMUSIC() == 1.0f) ...

#include <cstdint>

namespace game {

class Prefs {
 public:
#define DW_PREF_INT(Name) \
  static int32_t Name();  \
  static void Name(int32_t value);
#define DW_PREF_FLOAT(Name) \
  static float Name();      \
  static void Name(float value);

  /// Index of the highest unlocked chapter (0: only the first).
  DW_PREF_INT(LEVEL)
  /// Chapters started for the first time, for the first-start analytics event.
  DW_PREF_INT(LEVEL_START)
  /// 1 once the last chapter has been completed.
  DW_PREF_INT(LEVEL_END)
  DW_PREF_INT(CHECKCAM_MAP3)
  DW_PREF_INT(SAVE_INTROGAME)
  /// Collectible toys held in total.
  DW_PREF_INT(SAVE_TOYS)
  /// Batteries found for the remote control (2 or more unlocks the drone).
  DW_PREF_INT(SAVE_DRONECONTROL)
  /// 1 once the remote control has been picked up.
  DW_PREF_INT(SAVE_REMOTECONTROL)
  /// 1 once the drone camera upgrade has been picked up.
  DW_PREF_INT(SAVE_CAMUPDATEDRONE)
  /// 1 once the player has switched to the drone for the first time.
  DW_PREF_INT(SAVE_FIRSTCHECKDRONE)
  DW_PREF_INT(TUTORIAL)
  DW_PREF_INT(TUTORIALSLIDE)
  /// 1 once the first-run defaults have been applied.
  DW_PREF_INT(FIRSTGAME)
  /// 1.0 = sound effects muted, 0.0 = audible.
  DW_PREF_FLOAT(SAVEVOLUMESOUND)
  /// 1.0 = music muted, 0.0 = audible.
  DW_PREF_FLOAT(SAVEVOLUMEMUSIC)
  /// Camera look sensitivity (the settings slider).
  DW_PREF_FLOAT(SAVESENDITIVITY)
  /// Writes the sensitivity as a dragged slider moves it: read back at once, kept in the file
  /// once it holds still for a frame (or at pause and quit).
  static void SAVESENDITIVITYSettled(float value);
  /// 1 once the analytics event of the same name has been sent.
  DW_PREF_INT(FB_PICKUP_TOY1_MAP1)
  DW_PREF_INT(FB_PICKUP_TOY2_MAP1)
  DW_PREF_INT(FB_PICKUP_TOY3_MAP1)
  DW_PREF_INT(FB_PICKUP_TOY4_MAP1)
  DW_PREF_INT(FB_PICKUP_TOY5_MAP1)
  DW_PREF_INT(FB_CLICK_KEY_TUTORIALS)
  /// 1 = looking up and down is inverted.
  DW_PREF_INT(SAVE_INVERTLOOKY)
  /// Field of view in degrees (60..100); 0 = the camera's authored one.
  DW_PREF_FLOAT(SAVE_FIELDOFVIEW)
  /// 1 = camera shakes switched off.
  DW_PREF_INT(SAVE_SHAKEOFF)
  /// Subtitle size as a factor of the authored size; 0 = authored.
  DW_PREF_FLOAT(SAVE_SUBTITLESIZE)
  /// 1 = English subtitles, 0 = Chinese.
  DW_PREF_INT(SAVE_SUBTITLEENGLISH)
  /// 1 = full screen.
  DW_PREF_INT(SAVE_FULLSCREEN)
  /// Frames per second the window paces to; 0 = 60, -1 = no cap.
  DW_PREF_INT(SAVE_FRAMECAP)

#undef DW_PREF_INT
#undef DW_PREF_FLOAT
};

}  // namespace game

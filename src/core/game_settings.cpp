/*
 * Translates between stored preference numbers and usable settings. A stored 0 stands for "never
 * written" and yields the default, so getters map it specially and setters avoid storing it where
 * it would be misread. Display setters also apply their value at once, and ApplyDisplay does so at
 * startup.
 */
#include "core/game_settings.h"

#include <algorithm>

#include "core/pre_consts.h"
#include "core/prefs.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"

namespace game {

bool GameSettings::InvertLookY() { return Prefs::SAVE_INVERTLOOKY() != 0; }
void GameSettings::InvertLookY(bool on) { Prefs::SAVE_INVERTLOOKY(on ? 1 : 0); }

float GameSettings::FieldOfView() {
  const float stored = Prefs::SAVE_FIELDOFVIEW();
  // 0 passes through as "keep the authored view"; other values are clamped on reading too, so a
  // stored 50 gives 60.
  return stored <= 0.0f ? 0.0f : std::clamp(stored, kMinFieldOfView, kMaxFieldOfView);
}
void GameSettings::FieldOfView(float degrees) {
  Prefs::SAVE_FIELDOFVIEW(std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView));
}

// The key holds the "off" state, so an unwritten 0 leaves shakes on.
bool GameSettings::CameraShake() { return Prefs::SAVE_SHAKEOFF() == 0; }
void GameSettings::CameraShake(bool on) { Prefs::SAVE_SHAKEOFF(on ? 0 : 1); }

float GameSettings::SubtitleScale() {
  const float stored = Prefs::SAVE_SUBTITLESIZE();
  return stored <= 0.0f ? 1.0f : std::clamp(stored, kMinSubtitleScale, kMaxSubtitleScale);
}
void GameSettings::SubtitleScale(float scale) {
  Prefs::SAVE_SUBTITLESIZE(std::clamp(scale, kMinSubtitleScale, kMaxSubtitleScale));
}

bool GameSettings::EnglishSubtitles() { return Prefs::SAVE_SUBTITLEENGLISH() != 0; }
void GameSettings::EnglishSubtitles(bool on) { Prefs::SAVE_SUBTITLEENGLISH(on ? 1 : 0); }

std::string_view GameSettings::Subtitle(std::string_view chinese) {
  if (!EnglishSubtitles()) return chinese;
  const char* english = PreConsts::EnglishSubtitle(chinese);
  // The fallback is the caller's own view, so the result lives no longer than the text passed in.
  return english ? std::string_view(english) : chinese;
}

bool GameSettings::Fullscreen() { return Prefs::SAVE_FULLSCREEN() != 0; }
void GameSettings::Fullscreen(bool on) {
  Prefs::SAVE_FULLSCREEN(on ? 1 : 0);
  dw::Screen::fullScreen = on;
}

int GameSettings::FrameCap() {
  const int stored = Prefs::SAVE_FRAMECAP();
  if (stored == 0) return kDefaultFrameCap;
  return stored < 0 ? -1 : stored;
}
void GameSettings::FrameCap(int fps) {
  // No cap is stored as -1 because a stored 0 would read back as the default 60.
  Prefs::SAVE_FRAMECAP(fps < 1 ? -1 : fps);
  dw::Time::targetFrameRate = FrameCap();
}

void GameSettings::ApplyDisplay() {
  dw::Time::targetFrameRate = FrameCap();
  // Full screen is switched on but never off here, leaving a window opened that way alone.
  if (Fullscreen()) dw::Screen::fullScreen = true;
}

}  // namespace game

#pragma once
// GameSettings: the player's settings beyond music, sound and look sensitivity, with the values
// they take while never written: look not inverted, the camera's authored field of view, camera
// shakes on, subtitles at their authored size and in Chinese, a window as the runner opened it,
// and a frame cap of 60. Each reads and writes its own preference key.

#include <string_view>

namespace game {

struct GameSettings {
  static constexpr float kMinFieldOfView = 60.0f;
  static constexpr float kMaxFieldOfView = 100.0f;
  static constexpr float kMinSubtitleScale = 0.75f;
  static constexpr float kMaxSubtitleScale = 1.5f;
  static constexpr int kDefaultFrameCap = 60;

  /// True when looking up and down is inverted.
  static bool InvertLookY();
  static void InvertLookY(bool on);
  /// The field of view in degrees, or 0 while the authored one is kept.
  static float FieldOfView();
  /// Stores `degrees`, clamped to kMinFieldOfView..kMaxFieldOfView.
  static void FieldOfView(float degrees);
  /// True unless camera shakes were switched off.
  static bool CameraShake();
  static void CameraShake(bool on);
  /// Subtitle size as a factor of the authored size (1 while never written).
  static float SubtitleScale();
  /// Stores `scale`, clamped to kMinSubtitleScale..kMaxSubtitleScale.
  static void SubtitleScale(float scale);
  /// True for English subtitles, false for Chinese.
  static bool EnglishSubtitles();
  static void EnglishSubtitles(bool on);
  /// `chinese` as the subtitle language wants it: the English wording when English is chosen
  /// and the line has one, else the line itself.
  static std::string_view Subtitle(std::string_view chinese);
  /// True when full screen was chosen.
  static bool Fullscreen();
  /// Stores the choice and asks the window for it.
  static void Fullscreen(bool on);
  /// Frames per second the window paces to (60 while never written; -1: no cap).
  static int FrameCap();
  /// Stores `fps` (a value below 1 means no cap) and applies it at once.
  static void FrameCap(int fps);
  /// Applies the stored frame cap, and full screen when it was chosen (a window opened full
  /// screen stays so).
  static void ApplyDisplay();
};

}  // namespace game

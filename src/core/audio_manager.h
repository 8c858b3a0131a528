#pragma once
// AudioManager: the one place the game makes sound through. It owns the menu and in-game music,
// the click, one source per named effect and one per named speech clip, and lives for the whole
// run of the application: the first one created stays, any later one destroys itself.
//
// Names are looked up in order and the first record with exactly that name wins; a name with
// no record does nothing (speech still goes quiet). At most one speech clip sounds at a time.

#include <string>
#include <string_view>
#include <vector>

#include "core/sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace game {

class AudioManager : public dw::Component {
  DW_COMPONENT(AudioManager, dw::Component)
 public:
  /// The audio manager of the application.
  static inline dw::Ref<AudioManager> ins;

  /// Sources the music switch mutes and unmutes.
  std::vector<dw::Ref<dw::AudioSource>> settingsMusic;
  /// Sources the sound switch mutes and unmutes.
  std::vector<dw::Ref<dw::AudioSource>> settingsSound;
  /// Clips kept for the authors; nothing reads them.
  std::vector<dw::AudioClipRef> audioClips;
  /// Menu music (home, result screens, tutorials).
  dw::Ref<dw::AudioSource> sourceBackGround;
  /// In-game music while a chapter is played.
  dw::Ref<dw::AudioSource> sourceBackGroundIngame;
  /// The button click.
  dw::Ref<dw::AudioSource> sourceClick;
  /// One source per entry of `sounds`, by position.
  std::vector<dw::Ref<dw::AudioSource>> audioSourceOncePlay;
  /// One source per entry of `soundsSpeech`, by position.
  std::vector<dw::Ref<dw::AudioSource>> audioSourceSpeech;
  /// The named effects.
  std::vector<Sound> sounds;
  /// The named speech clips.
  std::vector<Sound> soundsSpeech;

  template <class V>
  void Fields(V& v) {
    v("settingsMusic", settingsMusic);
    v("settingsSound", settingsSound);
    v("audioClips", audioClips);
    v("sourceBackGround", sourceBackGround);
    v("sourceBackGroundIngame", sourceBackGroundIngame);
    v("sourceClick", sourceClick);
    v("audioSourceOncePlay", audioSourceOncePlay);
    v("audioSourceSpeech", audioSourceSpeech);
    v("sounds", sounds);
    v("soundsSpeech", soundsSpeech);
  }

  void Awake() override;
  void Start() override;

  /// Plays the effect `nameSound` from its start with its record's volume, loop flag and clip.
  void PlayOther(std::string_view nameSound);
  /// Stops the effect `nameSound`.
  void StopOther(std::string_view nameSound);
  /// Stops the effect `nameSound` (callers use it for the footstep loop).
  void StopOtherJumpAndMove(std::string_view nameSound);
  /// Sets the effect's source volume without playing; the next PlayOther restores the record's.
  void SetSound(std::string_view nameSound, float volume);
  /// Stops every speech clip, then plays the speech clip `nameSound`.
  void PlayOtherSoundSpeech(std::string_view nameSound);
  void StopAllSoundSpeech();
  /// Stops every effect; music, speech and the click go on.
  void StopAllSound();
  void Click();
  void PlayBackGround();
  void StopBackGround();
  void PlayBackGroundIngame();
  void StopBackGroundIngame();
  /// Mutes (1) or unmutes (0) the music sources; the preference is the caller's to write.
  void SettingsMusic(int stage);
  /// Mutes (1) or unmutes (0) the effect sources; the preference is the caller's to write.
  void SettingsSound(int stage);
  /// Pauses the menu music and plays it again after 2.7 s (`win`) or 4.0 s of game time.
  void PauseBg(bool win);
  /// Cancels a pending PauseBg and plays the menu music now (nothing without a menu clip).
  void ContinueBg();

 private:
  dw::Routine IePauseBg(bool win);
  /// The first record named `name`, or null.
  static const Sound* Find(const std::vector<Sound>& records, std::string_view name);
};

}  // namespace game

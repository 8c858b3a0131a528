/*
 * Plays, stops and mutes the game's audio through sources held by one surviving component. Awake
 * claims the shared pointer or destroys a later duplicate, and Start then numbers the records and
 * applies the saved mute settings. The calls by name search a record list from the front, then use
 * the record's number as the index of its source, so records and sources must run in parallel.
 * Music and the click have sources of their own.
 */
#include "core/audio_manager.h"

#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace game {

void AudioManager::Awake() {
  if (ins && ins.Get() != this) {
    dw::Destroy(gameObject());
    return;
  }
  ins = this;
  dw::Engine::Get().DontDestroyOnLoad(gameObject());
}

void AudioManager::Start() {
  // A second manager waiting for its destruction must not touch anything.
  if (ins.Get() != this) return;
  // Overwrites whatever number the record held with its position, which ties sounds[3] to
  // audioSourceOncePlay[3]; a call by name before this runs would index with the old number.
  for (size_t i = 0; i < sounds.size(); ++i) sounds[i].number = static_cast<int32_t>(i);
  for (size_t i = 0; i < soundsSpeech.size(); ++i) soundsSpeech[i].number = static_cast<int32_t>(i);
  // A saved 1 means muted; any other value leaves the sources' mute flags as they were set up.
  if (Prefs::SAVEVOLUMEMUSIC() == 1.0f) SettingsMusic(1);
  if (Prefs::SAVEVOLUMESOUND() == 1.0f) SettingsSound(1);
}

const Sound* AudioManager::Find(const std::vector<Sound>& records, std::string_view name) {
  for (const Sound& s : records)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioManager::PlayOther(std::string_view nameSound) {
  const Sound* s = Find(sounds, nameSound);
  if (!s) return;
  dw::AudioSource* source = audioSourceOncePlay[static_cast<size_t>(s->number)];
  source->volume = s->volume;
  source->loop = s->loop;
  source->clip = s->clip;
  source->Play();
}

void AudioManager::StopOther(std::string_view nameSound) {
  const Sound* s = Find(sounds, nameSound);
  if (!s) return;
  audioSourceOncePlay[static_cast<size_t>(s->number)]->Stop();
}

void AudioManager::StopOtherJumpAndMove(std::string_view nameSound) { StopOther(nameSound); }

void AudioManager::SetSound(std::string_view nameSound, float volume) {
  const Sound* s = Find(sounds, nameSound);
  if (!s) return;
  audioSourceOncePlay[static_cast<size_t>(s->number)]->volume = volume;
}

void AudioManager::PlayOtherSoundSpeech(std::string_view nameSound) {
  StopAllSoundSpeech();
  const Sound* s = Find(soundsSpeech, nameSound);
  if (!s) return;
  dw::AudioSource* source = audioSourceSpeech[static_cast<size_t>(s->number)];
  source->volume = s->volume;
  source->loop = s->loop;
  source->clip = s->clip;
  source->Play();
}

void AudioManager::StopAllSoundSpeech() {
  for (const auto& source : audioSourceSpeech) source->Stop();
}

void AudioManager::StopAllSound() {
  for (const auto& source : audioSourceOncePlay) source->Stop();
}

void AudioManager::Click() { sourceClick->Play(); }
void AudioManager::PlayBackGround() { sourceBackGround->Play(); }
void AudioManager::StopBackGround() { sourceBackGround->Stop(); }
void AudioManager::PlayBackGroundIngame() { sourceBackGroundIngame->Play(); }
void AudioManager::StopBackGroundIngame() { sourceBackGroundIngame->Stop(); }

void AudioManager::SettingsMusic(int stage) {
  for (const auto& source : settingsMusic) source->mute = stage != 0;
}

void AudioManager::SettingsSound(int stage) {
  for (const auto& source : settingsSound) source->mute = stage != 0;
}

void AudioManager::PauseBg(bool win) { StartRoutine(IePauseBg(win)); }

dw::Routine AudioManager::IePauseBg(bool win) {
  sourceBackGround->Pause();
  co_await dw::Wait(win ? 2.7 : 4.0);
  sourceBackGround->Play();
}

void AudioManager::ContinueBg() {
  if (!sourceBackGround->clip) return;
  // Drops a waiting IePauseBg, which would otherwise call Play again when its wait ended. This
  // ends every routine of the component, so one added later would stop here too.
  StopAllRoutines();
  sourceBackGround->Play();
}

}  // namespace game

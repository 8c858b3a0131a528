/*
 * Plays one clip at a time for a component, as a voice on the audio system's device. Play starts
 * the voice and has the system track the source; Stop ends both. The source remembers the volume
 * and loop flag it last sent, and Sync passes on only what changed since. A nonzero voice_ implies
 * that system_ is set, which the methods rely on when they use it unchecked.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace dw {

// Copies the settings but not the voice, so a copy starts silent and cannot stop the original's
// sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() {
  if (voice_ && system_) {
    system_->device().Stop(voice_);
    system_->Untrack(this);
  }
}

AudioSystem* AudioSource::System() {
  // Looked up on first use and then kept; a failed lookup is tried again at the next Play.
  if (!system_)
    if (Engine* e = Engine::Current()) system_ = e->GetSystem<AudioSystem>();
  return system_;
}

AudioDevice* AudioSource::Device() const { return system_ ? &system_->device() : nullptr; }

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log("AudioSource.Play on {}: the source is disabled or its object inactive; nothing plays", name());
    return;
  }
  if (!clip) {
    Log("AudioSource.Play on {}: no clip", name());
    return;
  }
  AudioSystem* sys = System();
  if (!sys) {
    Log("AudioSource.Play on {}: no audio system is installed", name());
    return;
  }
  AudioDevice& device = sys->device();
  // Playing again restarts the sound rather than layering a second one over it.
  if (voice_) device.Stop(voice_);
  paused_ = false;
  sentVolume_ = EffectiveVolume();
  sentLoop_ = loop;
  voice_ = device.Start(clip, sentVolume_, sentLoop_);
  if (!voice_) {
    playing_ = nullptr;
    // An earlier Play may have left this source tracked, so a failed start has to undo that too.
    sys->Untrack(this);
    return;
  }
  // A plain pointer, kept valid by the voice's own reference even if `clip` is changed meanwhile.
  // It may dangle once the voice ends, so it is read only while the voice is alive.
  playing_ = clip.get();
  sys->Track(this);
  DW_TRACE("audio", "play {} on {}", playing_->name(), name());
  if (device.IsWaiting(voice_))
    DW_TRACE("audio", "{} is not made yet; it sounds on {} when ready", playing_->name(), name());
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioDevice& device = system_->device();
  if (device.IsAlive(voice_)) DW_TRACE("audio", "stop {} on {}", playing_->name(), name());
  device.Stop(voice_);
  voice_ = 0;
  playing_ = nullptr;
  paused_ = false;
  system_->Untrack(this);
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  system_->device().SetPaused(voice_, true);
  paused_ = true;
  DW_TRACE("audio", "pause {} on {}", playing_->name(), name());
}

void AudioSource::UnPause() {
  if (!paused_ || !voice_ || !system_->device().IsAlive(voice_)) return;
  // Sends changes made during the pause first, so the sound does not resume at its old volume.
  Sync();
  system_->device().SetPaused(voice_, false);
  paused_ = false;
  DW_TRACE("audio", "unpause {} on {}", playing_->name(), name());
}

bool AudioSource::isPlaying() const {
  const AudioDevice* d = Device();
  return voice_ && !paused_ && d && d->IsAlive(voice_);
}

bool AudioSource::isPaused() const {
  const AudioDevice* d = Device();
  return voice_ && paused_ && d && d->IsAlive(voice_);
}

float AudioSource::time() const {
  const AudioDevice* d = Device();
  return voice_ && d ? static_cast<float>(d->Position(voice_)) : 0.0f;
}

// Needs a started voice. Comparing the effective volume means that muting a source at volume 0
// sends nothing.
void AudioSource::Sync() {
  float v = EffectiveVolume();
  if (v != sentVolume_) {
    system_->device().SetVolume(voice_, v);
    sentVolume_ = v;
  }
  if (loop != sentLoop_) {
    system_->device().SetLoop(voice_, loop);
    sentLoop_ = loop;
  }
}

// Only forgets the voice; it neither calls the device nor untracks the source.
void AudioSource::Ended() {
  voice_ = 0;
  playing_ = nullptr;
  paused_ = false;
}

}  // namespace dw

/*
 * Keeps a compact list of tracked sources and steps the device over them once per frame. Advance
 * depends on its order: field changes go out through Sync, the device moves on, then sources whose
 * voice is gone get Ended and leave the list.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/core/trace.h"

namespace dw {

namespace {
constexpr size_t kReservedSources = 64;  // as many as the device reserves voices for
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  sources_.reserve(kReservedSources);
  waiting_.reserve(kReservedSources);
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    s->Ended();
    s->trackIndex_ = -1;
    s->system_ = nullptr;
  }
}

void AudioSystem::Track(AudioSource* source) {
  if (source->trackIndex_ >= 0) return;
  source->trackIndex_ = static_cast<int>(sources_.size());
  sources_.push_back(source);
}

// Removes in constant time by moving the last source into the gap.
void AudioSystem::Untrack(AudioSource* source) {
  int i = source->trackIndex_;
  if (i < 0) return;
  sources_[static_cast<size_t>(i)] = sources_.back();
  sources_[static_cast<size_t>(i)]->trackIndex_ = i;
  sources_.pop_back();
  // Must come last: when the source is itself the final entry, the swap above has just written its
  // index back.
  source->trackIndex_ = -1;
}

void AudioSystem::Advance(float, float unscaledDeltaTime) {
  waiting_.clear();
  for (AudioSource* s : sources_) {
    s->Sync();
    // Noted before the device moves on, so the next loop can trace clips that became ready during
    // this step.
    if (device_->IsWaiting(s->voice_)) waiting_.push_back(s);
  }
  device_->Advance(unscaledDeltaTime);
  for (AudioSource* s : waiting_)
    if (!device_->IsWaiting(s->voice_) && device_->IsAlive(s->voice_))
      DW_TRACE("audio", "{} is ready: sounding on {}", s->playing_->name(), s->name());
  // Backwards, so the swap in Untrack only moves sources already looked at.
  for (size_t i = sources_.size(); i-- > 0;) {
    AudioSource* s = sources_[i];
    if (!device_->IsAlive(s->voice_)) {
      s->Ended();
      Untrack(s);
    }
  }
}

void AudioSystem::ApplicationPause(bool paused) { device_->SetDevicePaused(paused); }

void AudioSystem::Shutdown() {
  for (size_t i = sources_.size(); i-- > 0;) sources_[i]->Stop();
}

}  // namespace dw

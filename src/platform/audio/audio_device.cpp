/*
 * Keeps the voices of a device in reusable slots and moves their clocks, telling the derived
 * device about changes through the On... hooks. Start fills a slot and hands out an id, the other
 * calls find the voice by that id, and Advance moves positions and ends one-shots. A voice whose
 * clip is not made yet only records its settings; the hooks hear of it once Advance finds the clip
 * ready.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dw {

namespace {
// Voices sounding at once in a busy scene (footsteps, hooks, fans, speech, music); more still
// play, the lists just grow.
constexpr size_t kReservedVoices = 64;
}  // namespace

AudioDevice::AudioDevice() {
  voices_.reserve(kReservedVoices);
  freeSlots_.reserve(kReservedVoices);
}

AudioDevice::~AudioDevice() = default;

const AudioDevice::Voice* AudioDevice::Find(VoiceId id) const {
  size_t slot = SlotOf(id);
  // The whole id is compared, so an old id does not reach the voice that now uses its slot. Zero
  // is refused first because free slots hold id 0.
  if (id == 0 || slot >= voices_.size() || voices_[slot].id != id) return nullptr;
  return &voices_[slot];
}

AudioDevice::Voice* AudioDevice::Find(VoiceId id) {
  return const_cast<Voice*>(static_cast<const AudioDevice*>(this)->Find(id));
}

VoiceId AudioDevice::Start(const AudioClipRef& clip, float volume, bool loop) {
  if (!clip) return 0;
  // Asked once and kept, since reading the length of an unfinished clip would block this thread
  // until it is made.
  const bool waiting = !clip->ready();
  if (waiting) clip->Request(true);
  else if (clip->frameCount() == 0) return 0;
  size_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = voices_.size();
    voices_.emplace_back();
  }
  Voice& v = voices_[slot];
  v.clip = clip;
  v.length = waiting ? 0.0 : clip->length();
  v.position = 0.0;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.loop = loop;
  v.paused = false;
  v.waiting = waiting;
  // OnStart sees the voice before it has an id. On refusal the slot goes back and alive_ was never
  // raised.
  if (!waiting && !OnStart(slot, v)) {
    v = Voice{};
    freeSlots_.push_back(slot);
    return 0;
  }
  // Skips 0 on wrap-around, because generation 0 with slot 0 would make the id 0. Generation 5 in
  // slot 2 gives 5 * 2^32 + 2 = 21474836482.
  if (++generation_ == 0) generation_ = 1;
  v.id = (static_cast<VoiceId>(generation_) << 32) | slot;
  ++alive_;
  return v.id;
}

// Drops the clip reference and frees the slot without calling OnStop, so callers silence a
// sounding voice first.
void AudioDevice::EndVoice(size_t slot) {
  voices_[slot] = Voice{};
  freeSlots_.push_back(slot);
  --alive_;
}

void AudioDevice::Stop(VoiceId id) {
  const Voice* v = Find(id);
  if (!v) return;
  if (!v->waiting) OnStop(SlotOf(id));
  EndVoice(SlotOf(id));
}

void AudioDevice::SetPaused(VoiceId id, bool paused) {
  Voice* v = Find(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  if (!v->waiting) OnPaused(SlotOf(id), paused);
}

bool AudioDevice::IsWaiting(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->waiting;
}

bool AudioDevice::IsPaused(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

void AudioDevice::SetVolume(VoiceId id, float volume) {
  Voice* v = Find(id);
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (!v || v->volume == volume) return;
  v->volume = volume;
  if (!v->waiting) OnVolume(SlotOf(id), volume);
}

void AudioDevice::SetLoop(VoiceId id, bool loop) {
  Voice* v = Find(id);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  if (!v->waiting) OnLoop(SlotOf(id), *v);
}

double AudioDevice::Position(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->position : 0.0;
}

void AudioDevice::Advance(double seconds) {
  if (devicePaused_ || seconds <= 0.0) return;
  for (size_t slot = 0; slot < voices_.size(); ++slot) {
    Voice& v = voices_[slot];
    if (v.id == 0) continue;
    if (v.waiting) {
      // Sounds from now; its clock starts with the next frame.
      if (!v.clip->ready()) continue;
      v.waiting = false;
      v.length = v.clip->length();
      if (v.length <= 0.0 || !OnStart(slot, v)) {
        if (!v.clip->error().empty()) Log("audio: {}; the clip plays as silence", v.clip->error());
        EndVoice(slot);
        continue;
      }
      // Volume and loop reached the device with OnStart; a pause set while waiting has to be
      // passed on separately.
      if (v.paused) OnPaused(slot, true);
      continue;
    }
    if (v.paused) continue;
    v.position += seconds;
    if (v.position < v.length) continue;
    if (v.loop) {
      // Keeps the overshoot so loops stay in time, even when a step is longer than the clip:
      // length 0.5 at position 1.3 goes on at 0.3. The length is never 0 here, as empty clips do
      // not start.
      v.position = std::fmod(v.position, v.length);
    } else {
      OnStop(slot);
      EndVoice(slot);
    }
  }
  OnAdvance();
}

void AudioDevice::SetDevicePaused(bool paused) {
  if (devicePaused_ == paused) return;
  devicePaused_ = paused;
  OnDevicePaused(paused);
}

void AudioDevice::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  OnMasterVolume(master_);
}

}  // namespace dw

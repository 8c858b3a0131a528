#include "platform/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dw {

namespace {
constexpr size_t kFirstChannels = 16;
int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct MixerAudioDevice::Channel {
  Mix_Chunk chunk{};
  bool busy = false;
};

Result<std::unique_ptr<MixerAudioDevice>> MixerAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Error{std::string("audio: no sound output (") + SDL_GetError() + ")"};
  // No format changes allowed: SDL converts for the hardware, so clips play as they are.
  if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, 1024, nullptr, 0) != 0) {
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{"audio: cannot open the sound output (" + why + ")"};
  }
  std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
  device->open_ = true;
  if (!device->Grow(kFirstChannels)) return Error{std::string("audio: ") + Mix_GetError()};
  return device;
}

MixerAudioDevice::~MixerAudioDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioDevice::Grow(size_t needed) {
  if (needed <= channels_.size()) return true;
  size_t count = std::max(needed, channels_.size() * 2);
  if (Mix_AllocateChannels(static_cast<int>(count)) != static_cast<int>(count)) return false;
  while (channels_.size() < count) channels_.push_back(std::make_unique<Channel>());
  return true;
}

bool MixerAudioDevice::OnStart(size_t slot, const Voice& voice) {
  // Voice slot i always plays on mixer channel i.
  if (!Grow(slot + 1)) {
    Log("audio: cannot add a mixer channel for {} ({})", voice.clip.name(), Mix_GetError());
    return false;
  }
  Channel& ch = *channels_[slot];
  const auto samples = voice.clip->samples();
  ch.chunk.allocated = 0;
  // The mixer only reads the buffer; the voice keeps the clip alive while it plays.
  ch.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data()));
  ch.chunk.alen = static_cast<Uint32>(samples.size() * sizeof(int16_t));
  ch.chunk.volume = MIX_MAX_VOLUME;
  int c = static_cast<int>(slot);
  Mix_Volume(c, MixerVolume(voice.volume));
  if (Mix_PlayChannel(c, &ch.chunk, voice.loop ? -1 : 0) < 0) {
    Log("audio: cannot play {} ({})", voice.clip.name(), Mix_GetError());
    return false;
  }
  if (devicePaused()) Mix_Pause(c);
  ch.busy = true;
  return true;
}

void MixerAudioDevice::OnStop(size_t slot) {
  Channel& ch = *channels_[slot];
  Mix_HaltChannel(static_cast<int>(slot));
  ch.busy = false;
  ch.chunk = Mix_Chunk{};
}

void MixerAudioDevice::OnPaused(size_t slot, bool paused) {
  if (devicePaused()) return;  // the device resume will leave it as the voice says
  if (paused) Mix_Pause(static_cast<int>(slot));
  else Mix_Resume(static_cast<int>(slot));
}

void MixerAudioDevice::OnVolume(size_t slot, float volume) {
  Mix_Volume(static_cast<int>(slot), MixerVolume(volume));
}

void MixerAudioDevice::OnLoop(size_t /*slot*/, const Voice& /*voice*/) {
  // Turning the loop off needs nothing here: the voice's clock ends it at the end of this
  // round. Turning it on while the clip plays once is picked up in OnAdvance.
}

void MixerAudioDevice::OnMasterVolume(float volume) { Mix_MasterVolume(MixerVolume(volume)); }

void MixerAudioDevice::OnDevicePaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  const auto& v = voices();
  for (size_t slot = 0; slot < channels_.size() && slot < v.size(); ++slot)
    if (channels_[slot]->busy && !v[slot].paused) Mix_Resume(static_cast<int>(slot));
}

void MixerAudioDevice::OnAdvance() {
  // A voice whose loop was switched on while it played once has fallen silent on the mixer
  // while its clock goes round: start it again, looping.
  const auto& v = voices();
  for (size_t slot = 0; slot < channels_.size() && slot < v.size(); ++slot) {
    Channel& ch = *channels_[slot];
    if (ch.busy && v[slot].loop && !v[slot].paused && Mix_Playing(static_cast<int>(slot)) == 0)
      Mix_PlayChannel(static_cast<int>(slot), &ch.chunk, -1);
  }
}

}  // namespace dw

/*
 * Connects audio to the engine: it makes AudioSource and its playback methods known to the
 * registries, picks the output device and loads the clips named by two manifests.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer_audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/method_registry.h"
#include "platform/data/registry.h"

namespace dw {

void RegisterAudioTypes() {
  RegisterComponent<AudioSource>();
  Methods::Add<AudioSource>("Play", &AudioSource::Play);
  Methods::Add<AudioSource>("Stop", &AudioSource::Stop);
  Methods::Add<AudioSource>("Pause", &AudioSource::Pause);
  Methods::Add<AudioSource>("UnPause", &AudioSource::UnPause);
}

AudioSystem& InstallAudio(Engine& engine, AudioDeviceKind kind) {
  // An existing system wins, so kind has no effect on a later call.
  if (AudioSystem* existing = engine.GetSystem<AudioSystem>()) return *existing;
  std::unique_ptr<AudioDevice> device;
  if (kind == AudioDeviceKind::Mixer) {
    auto mixer = MixerAudioDevice::Open();
    if (mixer) device = std::move(*mixer);
    else Log("{}; playing without sound", mixer.error());
  }
  // Covers both a request for Null and a mixer that failed to open, so the system is handed a
  // device either way.
  if (!device) device = std::make_unique<NullAudioDevice>();
  return engine.AddSystem<AudioSystem>(SystemOrder::kAudio, std::move(device));
}

Result<int> LoadAudioContent(const std::string& contentDir) {
  int total = 0;
  for (const char* manifest : {"/audio/sounds.json", "/audio/voices.json"}) {
    auto loaded = AudioClipLibrary::LoadManifest(contentDir + manifest, contentDir);
    // The first manifest that fails ends the loading; clips taken from the one before it are not
    // removed here.
    if (!loaded) return Error{loaded.error()};
    total += *loaded;
  }
  return total;
}

}  // namespace dw

#pragma once
// Shared pieces of the audio tests: an engine with the null device and a short test clip.

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"

namespace dwtest {

/// A half-second sine clip named `name`.
inline std::shared_ptr<const dw::AudioClip> MakeBeep(const std::string& name, float seconds = 0.5f) {
  dw::SynthClip desc;
  desc.duration = seconds;
  desc.layers.push_back({});
  return dw::RenderSynthClip(name, desc);
}

class AudioTest : public EngineTest {
 protected:
  AudioTest() {
    dw::InstallAudio(engine(), dw::AudioDeviceKind::Null);
    dw::AudioClipLibrary::Clear();
    dw::AudioClipLibrary::Add(MakeBeep("Beep"));
  }
  ~AudioTest() override { dw::AudioClipLibrary::Clear(); }

  dw::AudioSystem& audio() { return *engine().GetSystem<dw::AudioSystem>(); }

  /// An active object named `name` with a source holding the "Beep" clip (not played yet).
  dw::AudioSource* MakeSource(const std::string& name = "Speaker") {
    dw::SceneObject* o = engine().CreateObject(name);
    auto* s = o->AddComponent<dw::AudioSource>();
    s->playOnAwake = false;
    s->clip = dw::AudioClipLibrary::Find("Beep");
    return s;
  }

  /// Audio trace lines written since the last call, without their time stamps.
  std::vector<std::string> TakeAudioTrace() {
    dw::Trace::Flush();
    std::vector<std::string> out;
    for (; seen_ < traceLines().size(); ++seen_) {
      const std::string& line = traceLines()[seen_];
      size_t at = line.find(" audio ");
      if (at != std::string::npos) out.push_back(line.substr(at + 7));
    }
    return out;
  }

 private:
  size_t seen_ = 0;
};

}  // namespace dwtest

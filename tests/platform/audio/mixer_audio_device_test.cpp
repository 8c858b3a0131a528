// The mixer device on SDL's silent "dummy" output (no sound card needed): voices get their own
// channels, the channel list grows when all are busy, and timing matches the null device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"
#include "platform/audio/mixer_audio_device.h"

namespace {

class MixerDeviceTest : public dwtest::EngineTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = dw::MixerAudioDevice::Open();
    if (!opened) GTEST_SKIP() << opened.error();
    mixer_ = opened->get();
    engine().AddSystem<dw::AudioSystem>(dw::SystemOrder::kAudio, std::move(*opened));
    dw::AudioClipLibrary::Clear();
    dw::AudioClipLibrary::Add(dwtest::MakeBeep("Beep"));
  }
  void TearDown() override { dw::AudioClipLibrary::Clear(); }

  dw::MixerAudioDevice* mixer_ = nullptr;
};

TEST_F(MixerDeviceTest, EveryPlayingSourceGetsAChannel) {
  CaptureTrace("audio");
  int first = mixer_->channelCount();
  std::vector<dw::AudioSource*> sources;
  for (int i = 0; i < first + 5; ++i) {
    auto* s = engine().CreateObject("S" + std::to_string(i))->AddComponent<dw::AudioSource>();
    s->clip = dw::AudioClipLibrary::Find("Beep");
    s->loop = i == 0;
    s->Play();
    ASSERT_TRUE(s->isPlaying()) << i;
    sources.push_back(s);
  }
  EXPECT_GT(mixer_->channelCount(), first);
  EXPECT_EQ(mixer_->aliveCount(), first + 5);
  mixer_->SetMasterVolume(0.5f);
  EXPECT_EQ(mixer_->masterVolume(), 0.5f);

  sources[1]->Pause();
  sources[2]->mute = true;
  Step(10);
  engine().SetApplicationPaused(true);
  Step(30);  // nothing advances while the application is paused
  engine().SetApplicationPaused(false);
  sources[1]->UnPause();
  Step(25);  // past the end of the one-shots (0.5 s), but not of the one held for 10 frames
  EXPECT_TRUE(sources[0]->isPlaying()) << "the loop goes on";
  EXPECT_TRUE(sources[1]->isPlaying()) << "paused for a while, so not at its end yet";
  EXPECT_FALSE(sources[2]->isPlaying());
  Step(10);
  EXPECT_FALSE(sources[1]->isPlaying());
  EXPECT_EQ(mixer_->aliveCount(), 1);

  // Freed channels are used again rather than added.
  int grown = mixer_->channelCount();
  for (size_t i = 1; i < sources.size(); ++i) sources[i]->Play();
  EXPECT_EQ(mixer_->channelCount(), grown);
  dw::Trace::Flush();
  EXPECT_EQ(TraceCount("audio play Beep on S3"), 2);
}

}  // namespace

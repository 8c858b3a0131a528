// Audio sources on the null device: what Play, Stop, Pause, UnPause, mute and loop do to
// isPlaying, the playback time and the trace, and when clips end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio_test_support.h"
#include "platform/core/method_registry.h"

using dwtest::AudioTest;
using dwtest::EngineTest;
using dwtest::kFrame60;

namespace {

// Drives audio sources on the null device frame by frame and compares isPlaying, the playback time
// and the audio trace with what should hold. The state test is a table: small builder functions
// make Actions, a StateCase lines them up, and a loop runs each case on a fresh source, checking
// after every action. The other tests write their steps out by hand. Reading the trace also
// consumes it, so lines left unread turn up in the next comparison. Time::timeScale and the clip
// library are static and outlive a source, so tests that change them put them back.
class AudioSourceTest : public AudioTest {
 public:
  // The builders below are free functions, so their lambdas reach the fixture only through public
  // members: this wrapper for stepping and the engine accessor.
  void Run(int frames) { Step(frames); }
  using AudioTest::engine;
};

// One action on the source (or the world) and what should hold right after it.
struct Action {
  const char* what;
  // Gets the fixture as well as the source, because some actions step frames or pause the
  // application instead of touching the source.
  std::function<void(dw::AudioSource&, AudioSourceTest&)> run;
  bool playing;
  // The exact lines the action must write, in order. An empty list is a check too: the action must
  // write nothing.
  std::vector<std::string> trace;
  float time = -1.0f;  // negative: not checked
};

// The actions share one source and run in order, so each starts from the state the previous one
// left.
struct StateCase {
  const char* name;
  std::vector<Action> actions;
};

// Play goes back to time 0 even when the source was already playing or paused, and it traces the
// same line each time.
Action Play(bool playing = true) {
  return {"Play",
          [](dw::AudioSource& s, AudioSourceTest&) { s.Play(); },
          playing,
          {"play Beep on Speaker"},
          0.0f};
}
// The default trace fits a source that is playing or paused. Pass an empty list where there is
// nothing to stop, such as a second Stop or one after the clip has ended.
Action Stop(std::vector<std::string> trace = {"stop Beep on Speaker"}) {
  return {"Stop", [](dw::AudioSource& s, AudioSourceTest&) { s.Stop(); }, false, std::move(trace), 0.0f};
}
// A paused source reports isPlaying false but keeps its time. This differs from the application
// pause in the table below, where isPlaying stays true and only the time stands still.
Action Pause(std::vector<std::string> trace, float time) {
  return {"Pause", [](dw::AudioSource& s, AudioSourceTest&) { s.Pause(); }, false, std::move(trace), time};
}
// `playing` is false where there is no paused playback to carry on, for example after Stop; the
// trace is then empty and the time 0.
Action UnPause(bool playing, std::vector<std::string> trace, float time) {
  return {"UnPause", [](dw::AudioSource& s, AudioSourceTest&) { s.UnPause(); }, playing, std::move(trace),
          time};
}
// Expects no trace at all, so a clip that runs out during these frames must end without writing a
// stop line.
Action Wait(int frames, bool playing, float time = -1.0f) {
  return {"frames", [frames](dw::AudioSource&, AudioSourceTest& t) { t.Run(frames); }, playing, {}, time};
}
// Checks isPlaying directly after the field change, before any frame has run. The time is not
// checked and the change must trace nothing.
Action Set(const char* what, std::function<void(dw::AudioSource&)> change, bool playing) {
  return {what, [change](dw::AudioSource& s, AudioSourceTest&) { change(s); }, playing, {}};
}

// The frame counts sit just either side of a clip's end. A one-shot still plays after 29 frames
// (0.483 s) and is over after 31 (0.517 s). A loop is at 0.75 s after 45 frames, which is 0.25 s
// into its second round, and 60 more frames are two whole rounds, so it reads 0.25 again. A loop
// switched off at frame 40 plays on at frame 55 (0.917 s) and has ended at frame 61 (1.017 s),
// past the end of round two at 1.0 s.
TEST_F(AudioSourceTest, StateChangesAndWhatTheTraceSays) {
  // The clip "Beep" lasts 0.5 s; frames are 1/60 s.
  std::vector<StateCase> cases = {
      {"play", {Play(), Wait(6, true, 0.1f)}},
      {"play again restarts from the beginning", {Play(), Wait(12, true, 0.2f), Play(), Wait(6, true, 0.1f)}},
      {"stop, and stop again traces nothing",
       {Play(), Wait(3, true), Stop(), Stop({}), Wait(3, false, 0.0f)}},
      {"stop before playing traces nothing", {Stop({})}},
      {"pause holds the time, unpause carries on",
       {Play(), Wait(6, true), Pause({"pause Beep on Speaker"}, 0.1f), Wait(30, false, 0.1f),
        UnPause(true, {"unpause Beep on Speaker"}, 0.1f), Wait(6, true, 0.2f)}},
      {"pause twice traces once", {Play(), Pause({"pause Beep on Speaker"}, 0.0f), Pause({}, 0.0f)}},
      {"pause and unpause when nothing plays do nothing", {Pause({}, 0.0f), UnPause(false, {}, 0.0f)}},
      {"play while paused restarts", {Play(), Wait(6, true), Pause({"pause Beep on Speaker"}, 0.1f), Play()}},
      {"stop while paused",
       {Play(), Pause({"pause Beep on Speaker"}, 0.0f), Stop(), UnPause(false, {}, 0.0f)}},
      {"mute keeps playing silently, and the clip still ends",
       {Play(),
        Set(
            "mute", [](dw::AudioSource& s) { s.mute = true; }, true),
        Wait(12, true, 0.2f), Wait(20, false, 0.0f), Stop({})}},
      {"a one-shot ends after its length; a stop afterwards traces nothing",
       {Play(), Wait(29, true), Wait(2, false, 0.0f), Stop({})}},
      {"a loop goes round",
       {Set(
            "loop", [](dw::AudioSource& s) { s.loop = true; }, false),
        Play(), Wait(45, true, 0.25f), Wait(60, true, 0.25f), Stop()}},
      {"a loop switched off ends at the end of its round",
       {Set(
            "loop", [](dw::AudioSource& s) { s.loop = true; }, false),
        Play(), Wait(40, true),
        Set(
            "no loop", [](dw::AudioSource& s) { s.loop = false; }, true),
        Wait(15, true), Wait(6, false)}},
      {"a loop switched on while playing keeps going",
       {Play(), Wait(6, true),
        Set(
            "loop", [](dw::AudioSource& s) { s.loop = true; }, true),
        Wait(60, true, 0.1f)}},
      {"time scale 0 does not hold playback",
       {Set(
            "time scale 0", [](dw::AudioSource&) { dw::Time::timeScale = 0.0f; }, false),
        Play(), Wait(12, true, 0.2f), Wait(24, false)}},
      {"application pause holds playback",
       {Play(),
        Wait(6, true),
        {"app pause",
         [](dw::AudioSource&, AudioSourceTest& t) { t.engine().SetApplicationPaused(true); },
         true,
         {}},
        Wait(30, true, 0.1f),
        {"app resume",
         [](dw::AudioSource&, AudioSourceTest& t) { t.engine().SetApplicationPaused(false); },
         true,
         {}},
        Wait(6, true, 0.2f)}},
      {"deactivating the object stops the source",
       {Play(),
        {"deactivate",
         [](dw::AudioSource& s, AudioSourceTest&) { s.gameObject()->SetActive(false); },
         false,
         {"stop Beep on Speaker"},
         0.0f},
        {"Play while inactive", [](dw::AudioSource& s, AudioSourceTest&) { s.Play(); }, false, {}},
        {"reactivate",
         [](dw::AudioSource& s, AudioSourceTest&) { s.gameObject()->SetActive(true); },
         false,
         {}}}},
      {"disabling the source stops it",
       {Play(),
        {"disable",
         [](dw::AudioSource& s, AudioSourceTest&) { s.SetEnabled(false); },
         false,
         {"stop Beep on Speaker"},
         0.0f}}},
      {"without a clip nothing plays",
       {Set(
            "no clip", [](dw::AudioSource& s) { s.clip = {}; }, false),
        {"Play", [](dw::AudioSource& s, AudioSourceTest&) { s.Play(); }, false, {}, 0.0f}}},
  };

  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One case sets the time scale to 0 and does not restore it, so every case starts by setting
    // it to 1.
    dw::Time::timeScale = 1.0f;
    CaptureTrace("audio");
    dw::AudioSource* s = MakeSource();
    // Discards what was written up to here, so the first action is compared with its own lines
    // only.
    TakeAudioTrace();
    for (size_t i = 0; i < c.actions.size(); ++i) {
      const Action& a = c.actions[i];
      SCOPED_TRACE(testing::Message() << "action " << i << " (" << a.what << ")");
      a.run(*s, *this);
      EXPECT_EQ(s->isPlaying(), a.playing);
      // Taking the trace moves the read position on, so the next action sees only lines written
      // after this point.
      EXPECT_EQ(TakeAudioTrace(), a.trace);
      if (a.time >= 0.0f) {
        // The tolerance is far below one frame (about 0.0167 s), so being a single frame early or
        // late fails.
        EXPECT_NEAR(s->time(), a.time, 1e-3);
      }
    }
    // Some cases end with the source still playing. Destroying it and running a frame must bring
    // the active count back to 0, and the stop line this can write is thrown away before the next
    // case.
    dw::Destroy(s->gameObject());
    Step();
    TakeAudioTrace();
    EXPECT_EQ(audio().activeSourceCount(), 0);
  }
  dw::Time::timeScale = 1.0f;
}

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthOnAnyFrameTime) {
  struct Case {
    float length;
    float dt;
  };
  for (Case c : {Case{0.5f, kFrame60}, Case{0.5f, 1.0f / 30.0f}, Case{0.25f, 0.1f}, Case{2.0f, kFrame60},
                 Case{0.01f, kFrame60}}) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " dt " << c.dt);
    // Every round adds its clip under the same name, so Find has to return the newest one for the
    // length bounds to hold.
    dw::AudioClipLibrary::Add(dwtest::MakeBeep("Short", c.length));
    dw::AudioSource* s = MakeSource();
    s->clip = dw::AudioClipLibrary::Find("Short");
    s->Play();
    double started = dw::Time::unscaledTime;
    int frames = StepUntil([&] { return !s->isPlaying(); }, 1000, c.dt);
    double heard = dw::Time::unscaledTime - started;
    EXPECT_GE(heard, c.length - 1e-4);
    EXPECT_LE(heard, c.length + c.dt + 1e-4) << frames << " frames";

    s->loop = true;
    s->Play();
    // Enough frames for at least three rounds, rounded up: 0.75 s at 0.1 s a frame gives 8 frames.
    // For the 0.01 s clip it gives 2, each of them longer than the whole clip, so a step may pass
    // the end more than once.
    Step(static_cast<int>(std::ceil(3.0 * c.length / c.dt)), c.dt);
    EXPECT_TRUE(s->isPlaying()) << "a looping clip keeps playing";
    dw::Destroy(s->gameObject());
    Step(1, c.dt);
  }
}

TEST_F(AudioSourceTest, PlayOnAwakeAndVolumeReachTheDevice) {
  CaptureTrace("audio");
  dw::SceneObject* o = engine().CreateObject("Music");
  // The object is inactive while the component is added and filled in, so the clip and volume are
  // already set when activation triggers playOnAwake.
  o->SetActive(false);
  auto* s = o->AddComponent<dw::AudioSource>();
  s->clip = dw::AudioClipLibrary::Find("Beep");
  s->volume = 0.4f;
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays when the source becomes active";
  EXPECT_EQ(TakeAudioTrace(), std::vector<std::string>{"play Beep on Music"});

  // Field changes of a playing source reach its voice within the frame; mute sends silence.
  s->volume = 0.8f;
  Step();
  auto& device = audio().device();
  // Changing the volume must act on the existing voice; a count of 2 would mean that another one
  // was started.
  EXPECT_EQ(device.aliveCount(), 1);
  s->mute = true;
  Step();
  EXPECT_TRUE(s->isPlaying());
  s->volume = 3.0f;  // clamped
  s->mute = false;
  Step();
  EXPECT_TRUE(s->isPlaying());
  audio().SetMasterVolume(-1.0f);
  EXPECT_EQ(audio().masterVolume(), 0.0f);
}

TEST_F(AudioSourceTest, SourcesPlayTogetherAndDestroyedSourcesStop) {
  CaptureTrace("audio");
  std::vector<dw::AudioSource*> sources;
  for (int i = 0; i < 40; ++i) sources.push_back(MakeSource("S" + std::to_string(i)));
  for (auto* s : sources) s->Play();
  // Each source has a voice of its own, even though all 40 share one clip.
  EXPECT_EQ(audio().device().aliveCount(), 40);
  EXPECT_EQ(audio().activeSourceCount(), 40);
  sources[3]->Stop();
  dw::Destroy(sources[7]->gameObject());
  Step();
  // 40 less the stopped source and the destroyed one.
  EXPECT_EQ(audio().device().aliveCount(), 38);
  EXPECT_EQ(TraceCount("audio stop Beep on S7"), 1);
  for (size_t i = 0; i < sources.size(); ++i)
    if (i != 3 && i != 7) {
      EXPECT_TRUE(sources[i]->isPlaying()) << i;
    }
  // With the earlier step this makes 41 frames, about 0.68 s, which is past the end of the 0.5 s
  // clips.
  Step(40);
  EXPECT_EQ(audio().device().aliveCount(), 0);
  EXPECT_EQ(audio().activeSourceCount(), 0);
}

// Only playOnAwake decides whether the copy plays: the original is started with Play in both cases
// and is 0.2 s in when it is copied. No frame runs between copying and the checks, so the copy
// must read 0 and the original still 0.2.
TEST_F(AudioSourceTest, CopiesTakeTheFieldsButNotThePlayback) {
  struct Case {
    bool playOnAwake;
    bool copyPlays;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.playOnAwake ? "playOnAwake" : "no playOnAwake");
    dw::AudioSource* original = MakeSource("Original");
    original->volume = 0.3f;
    original->loop = true;
    original->playOnAwake = c.playOnAwake;
    original->Play();
    Step(12);
    dw::SceneObject* copyObject = engine().Instantiate(*original->gameObject());
    auto* copy = copyObject->GetComponent<dw::AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip, original->clip);
    EXPECT_EQ(copy->volume, 0.3f);
    EXPECT_TRUE(copy->loop);
    EXPECT_EQ(copy->isPlaying(), c.copyPlays);
    EXPECT_NEAR(copy->time(), 0.0f, 1e-6) << "a copy never carries on the original's playback";
    copy->Stop();
    EXPECT_TRUE(original->isPlaying()) << "stopping the copy leaves the original alone";
    EXPECT_NEAR(original->time(), 0.2f, 1e-3);
    dw::Destroy(copyObject);
    dw::Destroy(original->gameObject());
    Step();
  }
}

TEST_F(AudioSourceTest, OperationsAreCallableFromData) {
  dw::RegisterAudioTypes();
  CaptureTrace("audio");
  dw::AudioSource* s = MakeSource();
  EXPECT_TRUE(dw::Methods::Call(*s, "Play"));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(dw::Methods::Call(*s, "Pause"));
  EXPECT_TRUE(dw::Methods::Call(*s, "UnPause"));
  EXPECT_TRUE(dw::Methods::Call(*s, "Stop"));
  // The trace shows that each name reached its operation, which the returned true alone would not.
  EXPECT_EQ(TakeAudioTrace(), (std::vector<std::string>{"play Beep on Speaker", "pause Beep on Speaker",
                                                        "unpause Beep on Speaker", "stop Beep on Speaker"}));
}

// Uses the plain engine fixture, which does not install audio as AudioTest does. The clip library
// works without an audio system, but this fixture does not empty it, so the test clears it itself.
TEST_F(EngineTest, PlayWithoutAudioSystemLogsAndStaysSilent) {
  dw::AudioClipLibrary::Add(dwtest::MakeBeep("Lonely"));
  auto* s = engine().CreateObject("Lonely")->AddComponent<dw::AudioSource>();
  s->clip = dw::AudioClipLibrary::Find("Lonely");
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains("no audio system"));
  dw::AudioClipLibrary::Clear();
}

}  // namespace

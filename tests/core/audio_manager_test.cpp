// The audio manager on the small game scene: names looked up in order, one speech at a time,
// volumes, the stop-all rule, mute settings from the preferences, the menu-music pause and the
// single instance.
#include <gtest/gtest.h>

#include <optional>

#include "core/prefs.h"
#include "core_fixture.h"

using coretest::CoreTest;

namespace {

// Sources of the effect records, in the order of the scene's `sounds`.
constexpr const char* kOpenDoor = "Audio/Effects/E0";
constexpr const char* kPickKey = "Audio/Effects/E1";
constexpr const char* kStep = "Audio/Effects/E2";
constexpr const char* kBoss = "Audio/Effects/E3";
constexpr const char* kMorvik = "Audio/Effects/E4";
// A second record that is also named PickKey, further down the list than E1. It is there to show
// that a lookup by name stops at the first match.
constexpr const char* kPickKeyAgain = "Audio/Effects/E6";

using AudioManagerTest = CoreTest;

TEST_F(AudioManagerTest, TheFirstRecordOfANameWinsAndPlaysWithItsOwnSettings) {
  LoadGame();
  audio().PlayOther("PickKey");
  EXPECT_TRUE(Source(kPickKey).isPlaying());
  // The volume comes from the record, so playing must copy the record's settings to the source.
  EXPECT_FLOAT_EQ(Source(kPickKey).volume, 0.7f);
  EXPECT_EQ(Source(kPickKey).clip.name(), "PickKey");
  EXPECT_FALSE(Source(kPickKeyAgain).isPlaying());

  audio().PlayOther("Step");
  EXPECT_TRUE(Source(kStep).loop);

  audio().PlayOther("pickkey");  // names are case-sensitive
  audio().PlayOther("Nothing");
  // E1 and E2 are left out of this list because the calls above have already started them.
  for (const char* other : {kOpenDoor, kBoss, kMorvik, kPickKeyAgain})
    EXPECT_FALSE(Source(other).isPlaying()) << other;
}

TEST_F(AudioManagerTest, EffectsOverlapAndReplayingOneRestartsOnlyIt) {
  LoadGame();
  audio().PlayOther("OpenDoor");
  audio().PlayOther("PickKey");
  Run(0.5);
  audio().PlayOther("OpenDoor");
  EXPECT_TRUE(Source(kOpenDoor).isPlaying());
  EXPECT_TRUE(Source(kPickKey).isPlaying());
  // No frame has passed since the replay, so the restarted effect reads exactly 0, while PickKey
  // has been running for the 16 steps of Run(0.5) and keeps its position.
  EXPECT_FLOAT_EQ(Source(kOpenDoor).time(), 0.0f);
  EXPECT_NEAR(Source(kPickKey).time(), 0.5f, coretest::kFrame);
  audio().StopOther("OpenDoor");
  audio().StopOtherJumpAndMove("PickKey");
  EXPECT_FALSE(Source(kOpenDoor).isPlaying());
  EXPECT_FALSE(Source(kPickKey).isPlaying());
}

TEST_F(AudioManagerTest, ANewSpeechLineOrAnUnknownOneSilencesTheOldOne) {
  LoadGame();
  dw::AudioSource& c1 = Source("Audio/Speech/S0");
  dw::AudioSource& c2 = Source("Audio/Speech/S1");
  audio().PlayOtherSoundSpeech("map1VoiceC1");
  EXPECT_TRUE(c1.isPlaying());
  Run(1.0);
  audio().PlayOtherSoundSpeech("map1VoiceC2");
  EXPECT_FALSE(c1.isPlaying());
  EXPECT_TRUE(c2.isPlaying());
  audio().PlayOtherSoundSpeech("map1VoiceC2");
  EXPECT_FLOAT_EQ(c2.time(), 0.0f);
  // An unknown name still silences the line that is playing, so stopping the old speech must not
  // depend on finding the new one.
  audio().PlayOtherSoundSpeech("no such line");
  EXPECT_FALSE(c1.isPlaying());
  EXPECT_FALSE(c2.isPlaying());
}

TEST_F(AudioManagerTest, SetSoundLowersTheSourceUntilTheNextPlayRestoresTheRecordVolume) {
  LoadGame();
  // SetSound changes the source and leaves the record alone: the source drops to 0.15 without
  // starting, and the next PlayOther writes the record's 0.8 back over it.
  audio().SetSound("MorvikVoice", 0.15f);
  EXPECT_FLOAT_EQ(Source(kMorvik).volume, 0.15f);
  EXPECT_FALSE(Source(kMorvik).isPlaying());
  audio().PlayOther("MorvikVoice");
  EXPECT_TRUE(Source(kMorvik).isPlaying());
  EXPECT_FLOAT_EQ(Source(kMorvik).volume, 0.8f);
}

TEST_F(AudioManagerTest, StopAllSoundStopsEffectsAndLeavesMusicAndSpeech) {
  LoadGame();
  audio().PlayOther("Step");
  // The boss music is started through PlayOther like an effect, so StopAllSound silences it too,
  // unlike the two background tracks started below.
  audio().PlayOther("BGMBossMap2");
  audio().PlayOther("OpenDoor");
  audio().PlayBackGround();
  audio().PlayBackGroundIngame();
  audio().PlayOtherSoundSpeech("map1VoiceC1");
  audio().StopAllSound();
  for (const char* effect : {kStep, kBoss, kOpenDoor}) EXPECT_FALSE(Source(effect).isPlaying()) << effect;
  EXPECT_TRUE(Source("Audio/Menu").isPlaying());
  EXPECT_TRUE(Source("Audio/Ingame").isPlaying());
  EXPECT_TRUE(Source("Audio/Speech/S0").isPlaying());
  audio().StopAllSoundSpeech();
  EXPECT_FALSE(Source("Audio/Speech/S0").isPlaying());
}

// One stored value of one switch, and whether that switch's sources start muted.
struct MuteCase {
  const char* name;
  bool music;
  // Empty means the preference is never written, which covers a first start with no stored
  // setting.
  std::optional<float> stored;
  bool muted;
};
/// Names the case in test listings and failure messages.
void PrintTo(const MuteCase& c, std::ostream* os) { *os << c.name; }

class SavedMuteTest : public CoreTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(SavedMuteTest, SourcesStartMutedOnlyForAStoredOne) {
  const MuteCase& c = GetParam();
  // The preference has to be stored before LoadGame, since the mute state is checked right after
  // the scene has come up and no switch is called in between.
  if (c.stored) {
    if (c.music) game::Prefs::SAVEVOLUMEMUSIC(*c.stored);
    else game::Prefs::SAVEVOLUMESOUND(*c.stored);
  }
  LoadGame();
  const char* musicSources[] = {"Audio/Menu", "Audio/Ingame"};
  const char* soundSources[] = {"Audio/Click", kOpenDoor, kStep, kPickKeyAgain};
  // Each case checks both groups, so a muted music switch must also leave the sound sources
  // audible, and the other way round.
  for (const char* path : musicSources) EXPECT_EQ(Source(path).mute, c.music && c.muted) << path;
  for (const char* path : soundSources) EXPECT_EQ(Source(path).mute, !c.music && c.muted) << path;
  // The speech sources belong to neither switch.
  EXPECT_FALSE(Source("Audio/Speech/S0").mute);
}

// Only a stored value of exactly 1 mutes. 0.99999994 and 1.0000001 are the floats next to 1 on
// either side, so a rounded or tolerant comparison would fail here, and 2 rules out a "1 or more"
// test.
INSTANTIATE_TEST_SUITE_P(
    Values, SavedMuteTest,
    ::testing::Values(MuteCase{"MusicNeverWritten", true, std::nullopt, false},
                      MuteCase{"MusicAudible", true, 0.0f, false}, MuteCase{"MusicMuted", true, 1.0f, true},
                      MuteCase{"MusicJustBelowOne", true, 0.99999994f, false},
                      MuteCase{"MusicAboveOne", true, 2.0f, false},
                      MuteCase{"SoundAudible", false, 0.0f, false}, MuteCase{"SoundMuted", false, 1.0f, true},
                      MuteCase{"SoundNearlyOne", false, 1.0000001f, false}),
    [](const ::testing::TestParamInfo<MuteCase>& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, TheSwitchesMuteTheirOwnSourcesAndKeepThemPlaying) {
  LoadGame();
  audio().PlayBackGround();
  audio().PlayOther("OpenDoor");
  audio().SettingsMusic(1);
  EXPECT_TRUE(Source("Audio/Menu").mute);
  // Muting must not stop the source: the track runs on silently and is heard again from its
  // current position when the switch goes back to 0.
  EXPECT_TRUE(Source("Audio/Menu").isPlaying());
  EXPECT_FALSE(Source(kOpenDoor).mute);
  audio().SettingsSound(1);
  EXPECT_TRUE(Source(kOpenDoor).mute);
  audio().SettingsMusic(0);
  EXPECT_FALSE(Source("Audio/Menu").mute);
  // The switches leave the stored preference to the settings popup.
  EXPECT_EQ(game::Prefs::SAVEVOLUMEMUSIC(), 0.0f);
}

// PauseBg pauses the menu music and plays it again after a wait that depends on `win`.
struct PauseCase {
  const char* name;
  bool win;
  double wait;
};
/// Names the case in test listings and failure messages.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseBgTest : public CoreTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseBgTest, TheMenuMusicComesBackAfterItsWait) {
  LoadGame();
  dw::AudioSource& menu = Source("Audio/Menu");
  audio().PlayBackGround();
  audio().PauseBg(GetParam().win);
  EXPECT_TRUE(menu.isPaused());
  // This stops just short of the wait and the next two steps cross it. At 32 steps a second, the
  // win wait of 2.7 s is 86.4 steps: Run makes 85, where the music must still be silent, and step
  // 87 is past the wait.
  Run(GetParam().wait - coretest::kFrame);
  EXPECT_FALSE(menu.isPlaying());
  Step(2, coretest::kFrame);
  EXPECT_TRUE(menu.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Waits, PauseBgTest,
                         ::testing::Values(PauseCase{"Win", true, 2.7}, PauseCase{"Lose", false, 4.0}),
                         [](const ::testing::TestParamInfo<PauseCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(AudioManagerTest, ContinueBgPlaysAtOnceAndCancelsThePendingPause) {
  LoadGame();
  dw::AudioSource& menu = Source("Audio/Menu");
  audio().PlayBackGround();
  audio().PauseBg(false);
  // One second into the 4 s wait of a lost game, so the pending replay is still outstanding when
  // ContinueBg is called.
  Run(1.0);
  audio().ContinueBg();
  EXPECT_TRUE(menu.isPlaying());
  // The music was paused before any frame ran, so it starts from 0 at the 1 s mark and should read
  // about 4 s here, at 5 s in all.
  Run(4.0);
  // Had the cancelled pause played it again at 4 s, it would be a second into the clip.
  EXPECT_NEAR(menu.time(), 4.0f, 2 * coretest::kFrame);
}

TEST_F(AudioManagerTest, ContinueBgWithoutAMenuClipDoesNothing) {
  LoadGame();
  dw::AudioSource& menu = Source("Audio/Menu");
  audio().PlayBackGround();
  audio().PauseBg(true);
  // Emptying the clip after the pause leaves ContinueBg with nothing to play, and the source must
  // then stay paused.
  menu.clip = dw::AudioClipRef();
  audio().ContinueBg();
  EXPECT_TRUE(menu.isPaused());
}

TEST_F(AudioManagerTest, ASecondAudioManagerInALaterSceneDestroysItself) {
  // The same scene is listed twice, so loading index 1 brings in a second AudioManager while the
  // first is still alive.
  engine().SetBuildScenes(
      {content().MakeSceneEntry("scenes/game.json"), content().MakeSceneEntry("scenes/game.json")});
  engine().LoadScene(0);
  Step(1, coretest::kFrame);
  game::AudioManager* first = game::AudioManager::ins;
  ASSERT_NE(first, nullptr);
  first->PlayBackGround();
  engine().LoadScene(1);
  // The duplicate is counted only after two frames, which leaves time for its destruction to take
  // effect.
  Step(2, coretest::kFrame);
  EXPECT_EQ(game::AudioManager::ins.Get(), first);
  int managers = 0;
  for (dw::SceneObject* root : engine().roots())
    if (root->GetComponent<game::AudioManager>()) ++managers;
  EXPECT_EQ(managers, 1);
  EXPECT_TRUE(first->sourceBackGround->isPlaying());
  // The survivor still numbers its own records: a new scene does not renumber them.
  first->PlayOther("PickKey");
  // Index 1 is the first PickKey record, so this also proves that the survivor still reaches its
  // own sources after the scene change.
  EXPECT_TRUE(first->audioSourceOncePlay[1]->isPlaying());
}

}  // namespace

// The pause, settings and item-reward popups in the game scene, over a running chapter: when the
// game stops, what the pause button shows, the way home, the toggles, the slider and the offer.

#include <gmock/gmock.h>

#include <string>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "game_scene_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "services/manager_ads.h"
#include "ui/item_rewards_popup.h"
#include "ui/settings_popup.h"

namespace {

using game::MenuUI;
using game::PopupUI;
using game::Prefs;

// Gives the tests a running chapter to start from, and reads the pause button both ways a popup
// can change it: by the sprite it shows and by whether its Button is enabled.
class PopupsTest : public uitest::GameSceneTest {
 protected:
  void StartChapter() {
    LoadGame();
    PlayChapter(0);
    Run(0.2);
  }
  dw::SceneObject& PauseButton() { return Object("Canvas/GamePlay/Main/Pause"); }
  // Compares pictures by sprite name. It needs the button to have an Image with a sprite, since
  // neither pointer is checked.
  std::string PauseImage() { return PauseButton().GetComponent<dw::Image>()->sprite->name; }
  bool PauseButtonEnabled() { return PauseButton().GetComponent<dw::Button>()->enabled(); }
};

TEST_F(PopupsTest, PauseStopsTheGameAfterAThirdOfASecondAndResumeGivesEverythingBack) {
  StartChapter();
  const std::string normal = PauseImage();
  Tap("Canvas/GamePlay/Main/Pause");
  // One frame is taken off the clock read after the tap, so the delay measured below starts a
  // frame earlier than this line.
  const double opened = dw::Time::realtimeSinceStartup - playertest::kFrame;
  EXPECT_TRUE(Shown("Canvas/Pause"));
  EXPECT_FALSE(PauseButtonEnabled()) << "the pause button cannot be pressed again";
  EXPECT_NE(PauseImage(), normal) << "image 0 while open";
  // Waits on real time, because the time scale is the very thing being watched. If the stop never
  // comes, the loop ends after one second and the 0.31 check below fails.
  while (dw::Time::timeScale > 0.0f && dw::Time::realtimeSinceStartup - opened < 1.0)
    Step(1, playertest::kFrame);
  EXPECT_NEAR(dw::Time::realtimeSinceStartup - opened, 0.31, 2 * playertest::kFrame);
  Tap("Canvas/Pause/Panel/Resume");
  // Read straight after the tap, with no frames run in between: the scale must be back at once,
  // while the popup itself gets 0.35 s to close.
  EXPECT_FLOAT_EQ(dw::Time::timeScale, 1.0f);
  Run(0.35);
  EXPECT_FALSE(Shown("Canvas/Pause"));
  EXPECT_TRUE(PauseButtonEnabled());
  EXPECT_EQ(PauseImage(), normal);
  Run(0.5);
  EXPECT_FLOAT_EQ(dw::Time::timeScale, 1.0f) << "a resume is not undone by the pending stop";
}

TEST_F(PopupsTest, AResumeBeforeTheStopKeepsTheGameRunning) {
  StartChapter();
  Tap("Canvas/GamePlay/Main/Pause");
  // Tapped directly after the pause, so well inside the 0.31 s before the stop. The 0.5 s that
  // follow run past the moment it was due, so a stop that was not cancelled would show as a scale
  // of 0.
  Tap("Canvas/Pause/Panel/Resume");
  Run(0.5);
  EXPECT_FLOAT_EQ(dw::Time::timeScale, 1.0f);
}

TEST_F(PopupsTest, HomeFromPauseShowsOneInterstitialAtMostStopsEffectsAndLeavesNoMap) {
  StartChapter();
  CaptureTrace("analytics,audio");
  // Starts an effect first, so the loop over the one-shot sources at the end has something that
  // must have been stopped.
  game::AudioManager::ins->PlayOther("Step");
  Tap("Canvas/GamePlay/Main/Pause");
  // Longer than the 0.31 s delay, so the game already stands still when Home is tapped. The scale
  // of 1 checked below therefore has to come from the way home.
  Run(0.5);
  Tap("Canvas/Pause/Panel/Home");
  Step(2, playertest::kFrame);
  EXPECT_LE(TraceCount("INTER_AD_SHOW"), 1);
  EXPECT_FLOAT_EQ(dw::Time::timeScale, 1.0f);
  EXPECT_TRUE(Shown("Canvas/Home"));
  EXPECT_FALSE(Shown("Canvas/Pause"));
  EXPECT_FALSE(controller().inGame);
  EXPECT_EQ(engine().Find("Map1"), nullptr);
  EXPECT_EQ(controller().mapController, nullptr);
  for (const auto& source : game::AudioManager::ins->audioSourceOncePlay)
    EXPECT_FALSE(source->isPlaying()) << source->gameObject()->name();
}

TEST_F(PopupsTest, FocusLossDuringPlayOpensPauseAndAtHomeDoesNothing) {
  LoadGame();
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  EXPECT_FALSE(Shown("Canvas/Pause")) << "nothing to pause at home";
  PlayChapter(0);
  Run(0.2);
  engine().SetApplicationPaused(true);
  EXPECT_TRUE(Shown("Canvas/Pause"));
  // Getting the focus back must neither close the popup nor restart time. The half second also
  // covers the delayed stop, which is why the scale is expected to be 0 by then.
  engine().SetApplicationPaused(false);
  Run(0.5);
  EXPECT_TRUE(Shown("Canvas/Pause")) << "the popup waits for the player";
  EXPECT_FLOAT_EQ(dw::Time::timeScale, 0.0f);
}

TEST_F(PopupsTest, UnwrittenSoundSettingsShowAsOnAndMusicOffMutesAtOnce) {
  LoadGame();
  Tap("Canvas/Home/Main/Settings");
  ASSERT_TRUE(Shown("Canvas/Settings"));
  EXPECT_TRUE(Shown("Canvas/Settings/Panel/Music/On"));
  EXPECT_TRUE(Shown("Canvas/Settings/Panel/Sound/On"));
  Tap("Canvas/Settings/Panel/Music");
  // The stored music value works as an off switch: 1 after the first tap, when the On mark is
  // hidden and the sources are muted, and 0 after the second.
  EXPECT_FLOAT_EQ(Prefs::SAVEVOLUMEMUSIC(), 1.0f);
  EXPECT_FALSE(Shown("Canvas/Settings/Panel/Music/On"));
  for (const auto& source : game::AudioManager::ins->settingsMusic) EXPECT_TRUE(source->mute);
  Tap("Canvas/Settings/Panel/Music");
  EXPECT_FLOAT_EQ(Prefs::SAVEVOLUMEMUSIC(), 0.0f);
  for (const auto& source : game::AudioManager::ins->settingsMusic) EXPECT_FALSE(source->mute);
  Tap("Canvas/Settings/Panel/Close");
  Run(0.35);
  EXPECT_FALSE(Shown("Canvas/Settings"));
}

TEST_F(PopupsTest, TheSliderMovedBehindThePausedGameTurnsTheLookAsSoonAsPlayResumes) {
  StartChapter();
  Tap("Canvas/GamePlay/Main/Pause");
  // Runs past the 0.31 s stop, so the settings open over a game at time scale 0 and the slider has
  // to be read in a frame where no game time passes.
  Run(0.4);
  Tap("Canvas/Pause/Panel/Settings");
  ASSERT_TRUE(Shown("Canvas/Settings"));
  Object("Canvas/Settings/Panel/Sensitivity").GetComponent<dw::Slider>()->SetValue(0.9f);
  Step(1, playertest::kFrame);
  EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY(), 0.9f) << "written while the game stands still";
  Tap("Canvas/Settings/Panel/Close");
  Run(0.1);
  ASSERT_TRUE(Shown("Canvas/Pause")) << "closing the settings goes back to the pause popup";
  Tap("Canvas/Pause/Panel/Resume");
  Run(0.4);
  game::SetCamControl& cam = look();
  const float before = cam.tempCamTarget.y;
  cam.touchField->TouchDist = dw::Vec2(10.0f, 0.0f);
  cam.PlayerRotation();
  // The stored slider value gets 0.1 added before it scales the turn: 0.9 gives a factor of 1.0,
  // so a drag of 10 turns the look by 10 * deltaTime * sensitivityCam.
  EXPECT_NEAR(cam.tempCamTarget.y - before, 10.0f * dw::Time::deltaTime * (0.9f + 0.1f) * cam.sensitivityCam,
              1e-3f);
}

// Puts its own reward data into the running chapter: one condition with two items, a before and
// after colour object, and five counters. What an offer grants can then be read from these objects
// alone.
class RewardOfferTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    StartChapter();
    game::ManagerAds::ins->checkNotShowAds = true;
    map_ = game::MapController::ins;
    for (int i = 0; i < 2; ++i) items_.push_back(engine().CreateObject("ConditionItem" + std::to_string(i)));
    map_->itemCondition.resize(1);
    for (dw::SceneObject* o : items_) map_->itemCondition[0].conditionItems.push_back(o);
    map_->imgChangeColorPre = {engine().CreateObject("ColourBefore"), engine().CreateObject("ColourAfter")};
    map_->imgChangeColorPre[1]->SetActive(false);
    controller().theNumberOfItems.resize(5);
    // One counter for each mission from 0 to 4, as the mission number is the index. No test here
    // expects a counter above 1, so the goal of 3 stays out of reach.
    for (auto& counter : controller().theNumberOfItems) {
      counter.number = 0;
      counter.quantityToReach = 3;
    }
    controller().showRewards = false;
  }
  // Mission and condition are set before the popup is shown. Condition 0 is the entry that SetUp
  // filled with the two items.
  void Offer(int mission) {
    controller().numberMissions = mission;
    controller().numberConditions = 0;
    popups().ShowPopup(PopupUI::ItemRewards);
  }
  game::ItemRewardsPopup& popup() { return *popups().itemRewardsPopup; }
  int ActiveItems() {
    int n = 0;
    for (dw::SceneObject* o : items_) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  game::MapController* map_ = nullptr;
  std::vector<dw::SceneObject*> items_;
};

TEST_F(RewardOfferTest, WhatAcceptingGrantsByMission) {
  struct Case {
    int mission;
    int counted;
    int itemsLeft;
    bool colourSwapped;
    bool popupStays;
  };
  // Row {0, 1, 1, false, false} reads: accepting mission 0 raises its counter from 0 to 1, leaves
  // one of the two items active, swaps no colour and closes the popup. Mission 3 only swaps the
  // colour, while missions 1 and 4 grant nothing and leave the popup open.
  const Case cases[] = {
      {0, 1, 1, false, false}, {2, 1, 1, false, false}, {3, 0, 2, true, false},
      {1, 0, 2, false, true},  {4, 0, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    // The cases share one map and one set of counters, so all of it is put back first. Without
    // this, mission 2 would start with the item that mission 0 had already used up.
    for (dw::SceneObject* o : items_) o->SetActive(true);
    for (auto& counter : controller().theNumberOfItems) counter.number = 0;
    map_->imgChangeColorPre[0]->SetActive(true);
    map_->imgChangeColorPre[1]->SetActive(false);
    Offer(c.mission);
    EXPECT_TRUE(Shown("Canvas/ItemRewards/Panel/Mission" + std::to_string(c.mission)));
    Tap("Canvas/ItemRewards/Panel/Watch");
    EXPECT_EQ(controller().theNumberOfItems[static_cast<size_t>(c.mission)].number, c.counted);
    EXPECT_EQ(ActiveItems(), c.itemsLeft);
    EXPECT_EQ(map_->imgChangeColorPre[1]->activeSelf(), c.colourSwapped);
    EXPECT_EQ(Shown("Canvas/ItemRewards"), c.popupStays);
    // Missions 1 and 4 leave the popup open, so it is closed here before the next case makes its
    // offer.
    popups().ShowPopup(PopupUI::None);
  }
}

TEST_F(RewardOfferTest, TheMKeyAcceptsAndDecliningBringsTheOfferBackAfterTheReminder) {
  Offer(0);
  Key(dw::Key::M, true);
  Step(1, playertest::kFrame);
  Key(dw::Key::M, false);
  Step(1, playertest::kFrame);
  EXPECT_EQ(controller().theNumberOfItems[0].number, 1);
  popups().ShowPopup(PopupUI::None);
  // With a reminder of 2 s, the offer must still be hidden 1.8 s after declining and be back at
  // 1.8 + 0.3 = 2.1 s.
  controller().timeShowRewards = 2.0f;
  controller().showRewards = false;
  Offer(2);
  Tap("Canvas/ItemRewards/Panel/NoThanks");
  EXPECT_FALSE(Shown("Canvas/ItemRewards"));
  Run(1.8);
  EXPECT_FALSE(Shown("Canvas/ItemRewards"));
  Run(0.3);
  EXPECT_TRUE(Shown("Canvas/ItemRewards")) << "the offer timer restarted";
}

}  // namespace

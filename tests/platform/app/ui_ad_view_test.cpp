// The ad card and banner as the player meets them on screen, driven headless through the UI's
// pointer routing: the card's objects, its countdown, a close button that only comes once the
// video has run, a skip without reward, the banner strip, and a backdrop that keeps taps away
// from the game.

#include "platform/app/ui_ad_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../services/services_fixture.h"
#include "platform/app/platform_setup.h"
#include "platform/app/ui_bridge.h"
#include "platform/core/method_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

namespace {

using ::testing::ElementsAre;

/// A game button's far end: counts the taps that reached it.
class TapCounter : public dw::Component {
  DW_COMPONENT(TapCounter, dw::Component)
 public:
  void Hit() { ++hits; }
  int hits = 0;
};

// Each test calls Start first, since it fills in the view and the event system that the helpers
// use. After that the tests step frames, tap parts of the card and compare the recorded ad events,
// whose order is part of what they check.
class UiAdViewTest : public dwtest::ServicesTest {
 protected:
  UiAdViewTest() {
    dw::RegisterUiTypes();
    // The button in the backdrop test names its target by the strings "TapCounter" and "Hit". This
    // registration is what lets that pair reach the C++ method.
    dw::Methods::Add<TapCounter>("Hit", &TapCounter::Hit);
  }

  /// Installs the services with a `length`-second rewarded video and the view, initialises the
  /// ads and records what the game hears.
  void Start(double length = 3.0, bool closeFinishedCards = false) {
    dw::LocalServiceSettings s = dwtest::QuickSettings();
    s.ads.rewardedLength = length;
    Install(s);
    view = &dw::InstallUiAdView(engine(), services(), closeFinishedCards);
    ui = engine().GetSystem<dw::EventSystem>();
    // The listeners are added before Init, so that the "init" event the wait below depends on
    // cannot be missed. They capture the fixture and record a short name for each event.
    auto& e = services().ads().events();
    e.initializationCompleted.Add([this] { Hear("init"); });
    e.rewardedVideoAvailabilityChanged.Add([this](bool a) { Hear(a ? "available" : "unavailable"); });
    e.rewardedVideoRewarded.Add([this](dw::AdPlacement, dw::AdInfo) { Hear("rewarded"); });
    e.rewardedVideoClicked.Add([this](dw::AdPlacement, dw::AdInfo) { Hear("clicked"); });
    e.rewardedVideoClosed.Add([this](dw::AdInfo) { Hear("closed"); });
    e.bannerLoaded.Add([this](dw::AdInfo) { Hear("banner loaded"); });
    services().ads().Init("test-app-key");
    Wait("init");
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(services().ads().isInitialized());
  }

  /// Loads and shows a rewarded video; the card is up when this returns.
  void ShowRewarded() {
    services().ads().LoadRewardedVideo();
    Wait("available");
    // Forgets "init" and "available", so the event lists compared in the tests start with
    // "unavailable", the first event heard after the show.
    heard.clear();
    services().ads().ShowRewardedVideo("");
    ASSERT_NE(engine().Find(dw::AdCard::kObjectName), nullptr);
  }

  // Steps frames until an event of this name is on record, but no more than maxFrames; the default
  // of 600 is ten seconds at 60 frames a second. Some tests use the returned number of frames to
  // check how promptly an event came.
  int Wait(const std::string& what, int maxFrames = 600) {
    return StepUntil([&] { return Find(what) != nullptr; }, maxFrames);
  }

  // Looks a part up by its path below the card's root, such as "Video/Progress/Fill". Hidden parts
  // are found too, which the checks on the inactive Close button rely on; null means that the part
  // does not exist.
  dw::SceneObject* Part(const std::string& name) {
    return engine().Find(std::string(dw::UiAdView::kCardRootName) + "/" + name);
  }
  std::string Countdown() {
    dw::SceneObject* o = Part("Countdown");
    return o ? o->GetComponent<dw::Text>()->text : "<none>";
  }
  /// Taps `object` where a player would; false when nothing of it can be tapped.
  bool TapObject(dw::SceneObject* object) {
    if (!object) return false;
    // An object that is hidden has no tap point, so trying to tap the Close button during the
    // video returns false and sends no pointer event.
    std::optional<dw::Vec2> p = ui->TapPoint(*object);
    if (!p) return false;
    ui->Tap(-1, *p);
    // Gives the tap one frame to take effect before the caller looks at the result.
    Step();
    return true;
  }

  dw::UiAdView* view = nullptr;
  dw::EventSystem* ui = nullptr;
};

TEST_F(UiAdViewTest, ARewardedVideoPutsUpTheCardOverEverything) {
  Start();
  ShowRewarded();
  for (const char* part :
       {"Backdrop", "Video", "Video/Pulse", "Video/Progress/Fill", "Countdown", "Skip", "Close", "AdLabel"}) {
    EXPECT_NE(Part(part), nullptr) << part;
  }
  dw::SceneObject* root = view->cardRoot();
  ASSERT_NE(root, nullptr);
  auto* canvas = root->GetComponent<dw::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(ui->SortedCanvases().back(), canvas)
      << "the card's canvas is drawn last and takes pointers first";
  EXPECT_EQ(Part("AdLabel/Text")->GetComponent<dw::Text>()->text, "Ad");
  EXPECT_TRUE(Part("Skip")->activeInHierarchy());
  EXPECT_FALSE(Part("Close")->activeInHierarchy()) << "no close button while the video plays";
  EXPECT_FALSE(ui->TapPoint(*Part("Close")).has_value());
}

TEST_F(UiAdViewTest, TheCountdownAndTheProgressFollowThePlayedTime) {
  Start(3.0);
  ShowRewarded();
  struct Moment {
    double at;  // seconds since the show; clear of whole seconds by more than a frame
    const char* countdown;
  };
  // The text shows the seconds left, rounded up: at 0.5 s there are 2.5 s left and it reads "3",
  // at 1.5 s it reads "2", and at 2.5 s the last half second reads "1". The moment at 3.2 s lies
  // past the end.
  const Moment moments[] = {{0.0, "3"}, {0.5, "3"}, {1.5, "2"}, {2.5, "1"}, {3.2, ""}};
  const double shownAt = dw::Time::unscaledTime;
  auto* fill = Part("Video/Progress/Fill")->GetComponent<dw::Image>();
  for (const Moment& m : moments) {
    // Steps only the time still missing until the moment, measured from the show. Rounding to
    // whole frames therefore does not add up from one moment to the next.
    StepSeconds(shownAt + m.at - dw::Time::unscaledTime);
    EXPECT_EQ(Countdown(), m.countdown) << "at " << m.at << " s";
    // The fill is the played share of the 3 s, so 1.5 s gives 0.5. It is capped at 1 for the
    // moment after the end. The tolerance below is two frames' worth of progress, about 0.011.
    double expected = std::min(m.at, 3.0) / 3.0;
    EXPECT_NEAR(fill->fillAmount, expected, 2.0 * dwtest::kFrame60 / 3.0) << "at " << m.at << " s";
  }
}

// The same test runs once for each way of reaching the Close button: through the event system's
// own tap point, or through the hook that finds a UI element by its path.
enum class TapBy { EventSystem, ScenarioLocator };
/// Names the way of tapping in test listings and failure messages.
void PrintTo(TapBy by, std::ostream* os) {
  *os << (by == TapBy::EventSystem ? "EventSystem" : "ScenarioLocator");
}

class CloseTap : public UiAdViewTest, public ::testing::WithParamInterface<TapBy> {};

TEST_P(CloseTap, CloseComesOnlyOnceTheVideoHasRunAndGrantsTheRewardBeforeClosing) {
  Start(2.0);
  ShowRewarded();
  dw::GameHooks hooks;
  dw::AddPlatformInstallers(hooks);
  // Both ways return false and fill in the error when Close cannot be reached, so the test body
  // does not need to know which one is in use.
  auto tapClose = [&](std::string& error) {
    if (GetParam() == TapBy::EventSystem) {
      if (TapObject(Part("Close"))) return true;
      error = "Close cannot be tapped";
      return false;
    }
    dw::Vec2 centre;
    // The path is spelled out here, while Part builds it from kCardRootName. The hook only finds
    // the centre; the tap itself goes through the event system as in the other case.
    if (!hooks.locateUiElement(engine(), "AdCardView/Close", centre, error)) return false;
    ui->Tap(-1, centre);
    Step();
    return true;
  };

  // Halfway through the 2 s video neither the close button nor the reward may be there.
  StepSeconds(1.0);
  std::string error;
  EXPECT_FALSE(tapClose(error)) << "the close button is not there while the video plays";
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Find("rewarded"), nullptr);

  Wait("rewarded");
  // The button may appear in the frame of the reward or in the one after it. The lambda
  // dereferences Close without a check, because the part exists, though inactive, from the moment
  // the card is put up.
  int framesAfterEnd = StepUntil([&] { return Part("Close")->activeInHierarchy(); }, 2);
  EXPECT_LE(framesAfterEnd, 1) << "the close button comes with the end of the video";
  EXPECT_FALSE(Part("Skip")->activeInHierarchy());
  // Half a second passes without a tap. Start left closeFinishedCards at false, so the view must
  // not close the card by itself.
  Step(30);
  EXPECT_EQ(Find("closed"), nullptr) << "a drawn card waits for the player";

  // Clears the message left by the first, refused attempt, so that a failure below prints only its
  // own reason.
  error.clear();
  ASSERT_TRUE(tapClose(error)) << error;
  Wait("closed", 3);
  EXPECT_THAT(HeardNames(), ElementsAre("unavailable", "rewarded", "closed"));
  // The parts are looked for one frame after the closed event, not in the frame of the event
  // itself.
  Step();
  EXPECT_EQ(engine().Find(dw::AdCard::kObjectName), nullptr);
  EXPECT_FALSE(view->cardShown());
  EXPECT_NE(view->cardRoot(), nullptr) << "the root stays for the next card";
  EXPECT_EQ(view->cardRoot()->transform()->childCount(), 0) << "every part of the card is gone";
  for (const char* part : {"Backdrop", "Video", "Countdown", "Skip", "Close", "AdLabel"}) {
    EXPECT_EQ(Part(part), nullptr) << part;
  }
}

// The last argument supplies the end of each test's name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Taps, CloseTap, ::testing::Values(TapBy::EventSystem, TapBy::ScenarioLocator),
                         [](const auto& param) {
                           return param.param == TapBy::EventSystem ? std::string("EventSystem")
                                                                    : std::string("ScenarioLocator");
                         });

TEST_F(UiAdViewTest, SkipBeforeTheEndClosesWithoutRewardAndTheVideoTapIsTheAdsClick) {
  Start(3.0);
  ShowRewarded();
  StepSeconds(0.5);
  // Tapping the video counts as a click on the ad and leaves the card up, so Skip can still be
  // tapped half a second later.
  ASSERT_TRUE(TapObject(Part("Video")));
  Wait("clicked", 3);
  StepSeconds(0.5);
  ASSERT_TRUE(TapObject(Part("Skip")));
  Wait("closed", 3);
  Step(2);
  EXPECT_THAT(HeardNames(), ElementsAre("unavailable", "clicked", "closed"));
  EXPECT_FALSE(view->cardShown());
  EXPECT_EQ(Part("Backdrop"), nullptr);
  // About one second of the 3 s video had played at the skip. Three more seconds go past its
  // planned end, so a timer left running would grant the reward here.
  StepSeconds(3.0);
  EXPECT_EQ(Find("rewarded"), nullptr) << "no reward turns up later either";
}

TEST_F(UiAdViewTest, TheBackdropKeepsTapsAwayFromTheGameUntilTheCardCloses) {
  Start(1.0);
  // A game button covering the whole screen on an ordinary canvas.
  dw::SceneObject* canvasObject = engine().CreateObject("GameCanvas");
  dw::EnsureRectTransform(canvasObject);
  // The game's canvas gets a high sort order on purpose: the card has to lie above it all the
  // same.
  canvasObject->AddComponent<dw::Canvas>()->sortOrder = 100;
  auto* counter = engine().CreateObject("Counter")->AddComponent<TapCounter>();
  dw::SceneObject* buttonObject = engine().CreateObject("Play", canvasObject->transform());
  dw::RectTransform* rt = dw::EnsureRectTransform(buttonObject);
  // Anchors from 0 to 1 with no extra size stretch the button over its whole parent, so any point
  // beside the video would hit it.
  rt->SetAnchors(dw::Vec2(0.0f), dw::Vec2(1.0f));
  rt->SetSizeDelta(dw::Vec2(0.0f));
  buttonObject->AddComponent<dw::Image>();
  buttonObject->AddComponent<dw::Button>()->onClick.push_back(
      {counter->gameObject(), "TapCounter", "Hit", {}});
  const dw::Vec2 besideTheVideo(100.0f, 540.0f);

  ui->Tap(-1, besideTheVideo);
  Step();
  // This first hit proves that the point really reaches the button. Without it, an unchanged count
  // under the card would prove nothing.
  ASSERT_EQ(counter->hits, 1) << "the game's button takes taps while no card is up";

  ShowRewarded();
  Step();
  EXPECT_EQ(ui->RaycastTop(besideTheVideo), Part("Backdrop"));
  ui->Tap(-1, besideTheVideo);
  Step();
  EXPECT_EQ(counter->hits, 1) << "the backdrop swallowed the tap";
  // A tap on the backdrop is swallowed but does not dismiss the card either.
  EXPECT_EQ(Find("closed"), nullptr);

  // The video has to run out before Close can be tapped; the short length of 1 s keeps this wait
  // brief.
  Wait("rewarded");
  Step();
  ASSERT_TRUE(TapObject(Part("Close")));
  Wait("closed", 3);
  Step();
  ui->Tap(-1, besideTheVideo);
  Step();
  EXPECT_EQ(counter->hits, 2) << "taps reach the game again once the card is gone";
}

TEST_F(UiAdViewTest, TheCardStaysUpAcrossASceneChange) {
  Start(2.0);
  // The two scenes load nothing and report success. All that matters is the change from one to the
  // other while the card is up.
  engine().SetBuildScenes(
      {{"first", [](dw::Engine&) { return true; }}, {"second", [](dw::Engine&) { return true; }}});
  engine().LoadScene(0);
  Step();
  ShowRewarded();
  engine().LoadScene(1);
  Step(2);
  // The card's objects must outlive the scene in which they were shown, and the button must still
  // work, not just exist. Only a few frames of the 2 s video have passed, so Skip is the button on
  // show.
  ASSERT_NE(Part("Skip"), nullptr);
  ASSERT_TRUE(TapObject(Part("Skip")));
  Wait("closed", 3);
  EXPECT_EQ(Find("rewarded"), nullptr);
}

TEST_F(UiAdViewTest, AnUnattendedViewClosesAFinishedCardItself) {
  Start(1.0, /*closeFinishedCards=*/true);
  ShowRewarded();
  EXPECT_NE(Part("Skip"), nullptr) << "the objects are there for a script to tap";
  int frames = Wait("closed", 120);
  // One second is 60 frames, so the limit leaves two frames for the end of the video and the
  // closing. Nothing is tapped in this test.
  EXPECT_LE(frames, 61 + 1) << "closed within a frame of the end";
  EXPECT_THAT(HeardNames(), ElementsAre("unavailable", "rewarded", "closed"));
  Step();
  EXPECT_EQ(Part("Backdrop"), nullptr);
}

struct BannerCase {
  const char* name;
  dw::BannerPosition position;
  dw::BannerSize size;
};
/// Names the case in test listings and failure messages.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class BannerStrip : public UiAdViewTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerStrip, SitsAtTheRequestedEdgeWithItsSizeAndGoesWhenHidden) {
  const BannerCase& c = GetParam();
  Start();
  // Loading is all that is asked for: the strip is expected on screen without a separate call to
  // show it.
  services().ads().LoadBanner(c.size, c.position);
  Wait("banner loaded");
  Step();
  dw::SceneObject* strip = engine().Find(std::string(dw::UiAdView::kBannerRootName) + "/Banner");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(view->banner(), strip);
  const dw::UiRect r = strip->GetComponent<dw::RectTransform>()->screenRect();
  const dw::Vec2 screen = ui->screenSize();
  // The test screen is the canvases' reference size, so a canvas unit is a pixel.
  EXPECT_NEAR(r.width(), c.size.width * dw::UiAdView::kUnitsPerDp, 0.5f);
  EXPECT_NEAR(r.height(), c.size.height * dw::UiAdView::kUnitsPerDp, 0.5f);
  EXPECT_NEAR(r.center().x, screen.x * 0.5f, 0.5f);
  // Screen y grows upwards, so a banner at the top touches the screen height with its upper edge
  // and one at the bottom touches 0 with its lower edge.
  if (c.position == dw::BannerPosition::Top) {
    EXPECT_NEAR(r.max.y, screen.y, 0.5f);
  } else {
    EXPECT_NEAR(r.min.y, 0.0f, 0.5f);
  }
  EXPECT_FALSE(strip->GetComponentInChildren<dw::Text>() == nullptr);

  services().ads().DestroyBanner();
  // The view lets go of the strip as soon as the banner is destroyed, while the scene object is
  // checked one frame later.
  EXPECT_EQ(view->banner(), nullptr);
  Step();
  EXPECT_EQ(engine().Find(std::string(dw::UiAdView::kBannerRootName) + "/Banner"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, BannerStrip,
    ::testing::Values(BannerCase{"TopStandard", dw::BannerPosition::Top, dw::kBannerStandard},
                      BannerCase{"BottomLarge", dw::BannerPosition::Bottom, dw::kBannerLarge}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

TEST_F(UiAdViewTest, ShuttingDownWithACardAndABannerUpTearsTheViewDownCleanly) {
  // Capturing starts before the services do, so the "ads" trace is complete when it is counted at
  // the end.
  CaptureTrace("ads");
  Start(3.0);
  services().ads().LoadBanner(dw::kBannerStandard, dw::BannerPosition::Bottom);
  Wait("banner loaded");
  ShowRewarded();
  Step(10);
  ASSERT_TRUE(view->cardShown());
  // The card is destroyed from outside; the view hears it before the systems go (the view
  // itself is gone once this returns).
  engine().Shutdown();
  // Reads the captured trace, because `view` points to a destroyed object after Shutdown. The
  // count of exactly 1 also rules out that the card's end is reported a second time during the
  // teardown.
  EXPECT_EQ(TraceCount("view card down rewarded"), 1);
}

}  // namespace

// Scenario scripts drive a small component through the same input state devices feed, and their
// checks pass and fail as they should.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/app/scenario.h"
#include "platform/core/trace.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"

namespace {

// Jumps on Space, walks with the Horizontal axis, shouts when called.
class Walker : public dw::Component {
  DW_COMPONENT(Walker, dw::Component)
 public:
  float speed = 1.0f;
  // Holding D raises the axis gradually, so the first steps are shorter than speed * deltaTime.
  // The reported flag keeps the line about x=1 to a single one, although the condition stays true
  // in the frames after it.
  void Update() override {
    if (dw::Input::GetKeyDown(dw::Key::Space)) DW_TRACE("game", "jump");
    float h = dw::Input::GetAxis(dw::Axis::Horizontal);
    if (h != 0.0f) {
      transform()->Translate(dw::Vec3(h * speed * dw::Time::deltaTime, 0, 0));
      if (!reported && transform()->localPosition().x >= 1.0f) {
        reported = true;
        DW_TRACE("game", "walker reached x=1 at speed {}", speed);
      }
    }
  }
  // Scripts reach this by name, as "call Hero Walker.Shout", through the entry made in
  // RegisterWalker.
  void Shout(const std::string& what) { DW_TRACE("game", "shout {}", what); }
  bool reported = false;
  // The names given here are the ones a script can set: "Walker.speed" is found, while
  // "Walker.pace" is reported as no field.
  template <class V>
  void Fields(V& v) {
    v("speed", speed);
  }
};

// Gives the type and its operation the names that scripts use. It must run before a script's
// commands do, and it runs again for each Play in the same process.
void RegisterWalker() {
  dw::RegisterComponent<Walker>();
  dw::Methods::Add<Walker>("Shout", &Walker::Shout);
}

// A walk of 1 unit at speed 4 after a 1/3 s ramp: about 0.42 s after the key goes down.
const char* kWalk = R"(# jump, walk right, shout
at 0.1 key press Space
at 0.1 expect jump
at 0.2 set Hero Walker.speed 4
at 0.3 key down D
after 0 expect "walker reached x=1 at speed 4" within 0.6
at 0.5 call Hero Walker.Shout "hello there"
at 0.5 expect shout hello there
at 1.0 key up D
at 1.2 quit
)";

// Holds what a run leaves behind, copied out because the engine is gone by the time a test looks
// at it.
struct Played {
  std::vector<std::string> trace;
  std::vector<std::string> failures;
  bool quit = false;
  float x = 0;
};

// Runs a script against a scene with one Walker named Hero, in a fresh engine each time.
Played Play(const std::string& script, dw::UiElementLocator locator = {}, int frames = 120) {
  RegisterWalker();
  // The trace history is shared by the whole process, so lines from an earlier run would otherwise
  // turn up in this one's result.
  dw::Trace::ClearHistory();
  // The checks search trace lines, so the "game" lines that Walker writes must be switched on.
  dw::Trace::Enable("all");
  // The sink drops the lines to keep the test output quiet; the history still records them.
  dw::Trace::SetSink([](const std::string&) {});
  dw::SetLogToStderr(false);
  Played out;
  {
    dw::Engine engine;
    dw::InputSystem& input = dw::InstallInput(engine);
    engine.CreateObject("Hero")->AddComponent<Walker>();
    // An empty locator converts to false, which makes the parser refuse tap commands. Scripts with
    // a tap therefore need a locator passed to Play.
    auto scenario = dw::ParseScenario("walk.txt", script, static_cast<bool>(locator));
    EXPECT_TRUE(scenario) << scenario.error();
    if (!scenario) return out;
    auto& player = engine.AddSystem<dw::ScenarioPlayer>(dw::SystemOrder::kScenario, engine, *scenario, input,
                                                        locator, nullptr);
    // The default of 120 frames gives a script 2 s of game time, and a quit command ends the run
    // sooner.
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.Frame(1.0f / 60.0f);
    // Checks still waiting when the run stops become failures here, so this must come before
    // failures() is read.
    player.Finish();
    out.failures = player.failures();
    out.quit = engine.quitRequested();
    // Hero belongs to the engine, so its position is read before the scope closes.
    out.x = engine.Find("Hero")->transform()->localPosition().x;
  }
  out.trace.assign(dw::Trace::History().begin(), dw::Trace::History().end());
  dw::Trace::SetSink({});
  dw::Trace::Enable("");
  dw::SetLogToStderr(true);
  return out;
}

TEST(ScenarioTest, DrivesKeysAnAxisACallAndAFieldAndItsChecksPass) {
  Played r = Play(kWalk);
  EXPECT_THAT(r.failures, testing::IsEmpty());
  EXPECT_TRUE(r.quit);
  EXPECT_GT(r.x, 1.0f);
  auto has = [&](const std::string& text) {
    // Searches for a part of a line, so a caller can leave out the time and frame where they don't
    // matter.
    return std::any_of(r.trace.begin(), r.trace.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // The key fed at 0.1 s is seen by Update in the frame that reaches 0.1 s.
  EXPECT_TRUE(has("t=0.100 f=6 game jump"));
  EXPECT_TRUE(has("game shout hello there"));
  // A check that passes also leaves a line in the trace, with the command's own text.
  EXPECT_TRUE(has("script passed: after 0 expect \"walker reached x=1 at speed 4\" within 0.6"));
}

// A rect's layout values set by a script are placed at once, with what is under the rect.
TEST(ScenarioTest, SettingARectsLayoutValuePlacesIt) {
  dw::RegisterUiTypes();
  dw::SetLogToStderr(false);
  dw::Engine engine;
  dw::InputSystem& input = dw::InstallInput(engine);
  engine.AddSystem<dw::EventSystem>(dw::SystemOrder::kEventSystem);
  auto* canvas = engine.CreateObject("Canvas")->AddComponent<dw::Canvas>();
  auto* bar = engine.CreateObject("Bar", canvas->transform())->AddComponent<dw::RectTransform>();
  bar->SetSizeDelta({400, 100});
  auto* end = engine.CreateObject("End", bar->transform())->AddComponent<dw::RectTransform>();
  // Both anchors sit at the middle of the bar's right edge, so End has to move whenever the bar's
  // width changes.
  end->SetAnchors({1, 0.5f}, {1, 0.5f});
  end->SetSizeDelta({10, 10});
  auto scenario = dw::ParseScenario("bar.txt",
                                    "at 0.1 set Canvas/Bar RectTransform.sizeDelta [600, 100]\n"
                                    "at 0.1 set Canvas/Bar RectTransform.anchoredPosition [50, 0]\n",
                                    false);
  ASSERT_TRUE(scenario) << scenario.error();
  auto& player = engine.AddSystem<dw::ScenarioPlayer>(dw::SystemOrder::kScenario, engine, *scenario, input,
                                                      nullptr, nullptr);
  // Twelve frames are 0.2 s, enough for both commands at 0.1 s to have run.
  for (int i = 0; i < 12; ++i) engine.Frame(1.0f / 60.0f);
  player.Finish();
  EXPECT_THAT(player.failures(), testing::IsEmpty());
  EXPECT_EQ(bar->size(), dw::Vec2(600, 100));
  EXPECT_EQ(dw::Vec2(bar->localPosition()), dw::Vec2(50, 0));
  // Half of the new width of 600 is 300. A child left where the old width of 400 put it would be
  // at 200.
  EXPECT_EQ(dw::Vec2(end->localPosition()), dw::Vec2(300, 0)) << "the right edge of the wider bar";
  dw::SetLogToStderr(true);
}

TEST(ScenarioTest, TheSameScenarioTwiceGivesTheSameTrace) {
  Played a = Play(kWalk);
  Played b = Play(kWalk);
  // Two empty traces would be equal as well, so the comparison only means something if lines were
  // recorded.
  EXPECT_FALSE(a.trace.empty());
  // Whole lines are compared, with their times and frame numbers, so a command that slips by one
  // frame is noticed.
  EXPECT_EQ(a.trace, b.trace);
}

TEST(ScenarioTest, ChecksFailWhenTheLineIsMissingLateOrNeverReached) {
  struct Case {
    const char* script;
    const char* failure;
  };
  // The run lasts 2 s at most. "at 5" is therefore never reached, while the window opened at 1.9
  // would last until 2.9 and is cut off; the two get different messages.
  const Case cases[] = {
      {"at 0.1 expect jump\n", "walk.txt:1: at 0.1 expect jump: no trace line with \"jump\""},
      // The walk reaches x=1 about 0.42 s after the key: a 0.3 s window is too short.
      {"at 0.2 set Hero Walker.speed 4\nat 0.3 key down D\nat 0.3 expect walker reached within 0.3\n",
       "walk.txt:3: at 0.3 expect walker reached within 0.3: no trace line with \"walker reached\""},
      {"at 0.1 call Hero Walker.Sing\n",
       "walk.txt:1: at 0.1 call Hero Walker.Sing: Walker has no operation \"Sing\""},
      {"at 0.1 call Nobody Walker.Shout x\n", "there is no object \"Nobody\""},
      {"at 0.1 set Hero Walker.speed \"fast\"\n", "expected a number, found a string"},
      {"at 0.1 set Hero Walker.pace 3\n", "Walker has no field \"pace\""},
      {"at 5 expect jump\n", "walk.txt:1: at 5 expect jump: the run ended before this check"},
      {"at 1.9 key press Space\nat 1.9 expect never within 1\n",
       "the run ended before a trace line with \"never\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Played r = Play(c.script);
    // A failed command must be reported once and must not bring further failures with it.
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_THAT(r.failures[0], testing::HasSubstr(c.failure));
  }
}

TEST(ScenarioTest, BadLinesAreReportedWithTheirLineNumbers) {
  auto s = dw::ParseScenario("bad.txt",
                             "at 0 key press Hyper\n"
                             "# a comment\n"
                             "\n"
                             "soon key down W\n"
                             "at -1 quit\n"
                             "at 1 axis Sideways 0.5\n"
                             "at 1 axis Horizontal 2\n"
                             "at 1 touch down x 1 2\n"
                             "at 1 call Hero Shout\n"
                             "at 1 dance\n"
                             "at 1 tap Canvas/Play\n"
                             "at 1 expect \"open\n",
                             false);
  ASSERT_FALSE(s);
  const char* expected[] = {
      "bad.txt:1: \"Hyper\" is not a key name",
      "bad.txt:4: a command starts with \"at <seconds>\" or \"after <seconds>\"",
      "bad.txt:5: \"at\" needs a time in seconds (0 or more)",
      "bad.txt:6: \"Sideways\" is not an axis (Horizontal, Vertical)",
      "bad.txt:7: an axis value is in -1..1",
      "bad.txt:8: \"x\" is not a finger id (0, 1, ...)",
      "bad.txt:9: \"Shout\" is not Component.Operation",
      "bad.txt:10: unknown command \"dance\"",
      "bad.txt:11: tap needs the UI toolkit to find the element, and no UI is installed",
      "bad.txt:12: a quoted text is not closed",
  };
  std::vector<std::string> lines;
  std::string all = s.error();
  // Splits the error text into its messages. The last one is kept whether or not a newline follows
  // it, and a final newline adds no empty entry, because b then equals the size and the loop ends.
  for (size_t b = 0, e; b < all.size(); b = e + 1) {
    e = all.find('\n', b);
    if (e == std::string::npos) e = all.size();
    lines.push_back(all.substr(b, e - b));
  }
  // Has to stop the test on a mismatch, since the loop below indexes expected by the number of
  // lines.
  ASSERT_EQ(lines.size(), std::size(expected)) << all;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], testing::StartsWith(expected[i]));
}

TEST(ScenarioTest, TapPressesAndReleasesAtTheCentreOfTheElement) {
  std::vector<std::string> events;
  // Stands in for the UI: it knows one element, at a fixed centre, and refuses any other path with
  // its own message.
  dw::UiElementLocator locate = [](dw::Engine&, std::string_view path, dw::Vec2& centre, std::string& error) {
    if (path != "Canvas/Play") {
      error = "no button there";
      return false;
    }
    centre = {320, 180};
    return true;
  };
  RegisterWalker();
  dw::SetLogToStderr(false);
  dw::Engine engine;
  dw::InputSystem& input = dw::InstallInput(engine);
  auto scenario = dw::ParseScenario("tap.txt", "at 0 tap Canvas/Play\nat 0.5 tap Canvas/Quit\n", true);
  ASSERT_TRUE(scenario) << scenario.error();
  auto& player = engine.AddSystem<dw::ScenarioPlayer>(dw::SystemOrder::kScenario, engine, *scenario, input,
                                                      locate, nullptr);
  std::vector<dw::PointerEvent> seen;
  // Forty frames are about 0.67 s, which takes in the second tap at 0.5 s.
  for (int i = 0; i < 40; ++i) {
    engine.Frame(1.0f / 60.0f);
    // The input state holds the events of the current frame only, so they are gathered after every
    // frame.
    for (const dw::PointerEvent& e : input.pointerEvents()) seen.push_back(e);
  }
  // The Down and Up of the first tap are the only events. The second tap finds no element and must
  // not press anything.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, dw::PointerEvent::Kind::Down);
  EXPECT_EQ(seen[1].kind, dw::PointerEvent::Kind::Up);
  EXPECT_EQ(seen[0].position, dw::Vec2(320, 180));
  // A tap arrives under pointer id -1, not as a finger, whose ids start at 0.
  EXPECT_EQ(seen[0].pointerId, -1);
  player.Finish();
  ASSERT_EQ(player.failures().size(), 1u);
  EXPECT_THAT(player.failures()[0], testing::HasSubstr("no button there"));
  dw::SetLogToStderr(true);
}

}  // namespace

// Covers the goal commands, one mistake to a line: a missing operand, a word out of place, a
// distance of 0, or something left over at the end. The last line is well formed but fails because
// the parser is told there is no UI.
TEST(ScenarioTest, BadGoalLinesAreReportedWithTheirLineNumbers) {
  auto s = dw::ParseScenario("goals.txt",
                             "at 0 walkto\n"
                             "at 0 walkto Map/Goal near 2\n"
                             "at 0 walkto Map/Goal within 0\n"
                             "at 0 flyto 1 2\n"
                             "at 0 waituntil within 3\n"
                             "at 0 waitfor Monster beside Player 3\n"
                             "at 0 waitfor Monster far Player\n"
                             "at 0 waitfor Monster far Player 3 soon\n"
                             "at 0 use now\n"
                             "at 0 drone\n",
                             false);
  ASSERT_FALSE(s);
  // The messages name the part that is missing: "flyto 1 2" has x and y, so it asks for z. In
  // "waituntil within 3" the word within opens the time limit, which leaves no text to wait for.
  const char* expected[] = {
      "goals.txt:1: walkto needs a target object path",
      "goals.txt:2: unexpected \"near\" (within <metres> or nothing)",
      "goals.txt:3: within needs a distance above 0",
      "goals.txt:4: flyto needs z",
      "goals.txt:5: waituntil needs the text of a trace line",
      "goals.txt:6: \"beside\" is not near or far",
      "goals.txt:7: waitfor needs the distance",
      "goals.txt:8: waitfor ends with \"within <seconds>\" or nothing",
      "goals.txt:9: unexpected \"now\" at the end of the command",
      "goals.txt:10: drone taps the HUD's drone button and needs the UI toolkit",
  };
  std::vector<std::string> lines;
  std::string all = s.error();
  // Cuts the error text at its newlines, one message per entry, so that their number can be
  // compared as well as their wording.
  for (size_t b = 0, e; b < all.size(); b = e + 1) {
    e = all.find('\n', b);
    if (e == std::string::npos) e = all.size();
    lines.push_back(all.substr(b, e - b));
  }
  ASSERT_EQ(lines.size(), std::size(expected)) << all;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], testing::StartsWith(expected[i]));
}

TEST(ScenarioTest, EachGoalAndTapReportsItsOwnMessageNotTheOneBefore) {
  // The locator explains itself for one path only; for the other the player words the failure.
  dw::UiElementLocator locate = [](dw::Engine&, std::string_view path, dw::Vec2&, std::string& error) {
    // For Canvas/Bare the error is left untouched. If the player handed over the string still
    // filled by the tap before, Bare would be reported with the message about the covered element.
    if (path == "Canvas/Covered") error = "Canvas/Covered is under a panel that swallows every pointer";
    return false;
  };
  // Hero is 0 m from itself, so "far Hero 1" can never hold and runs out after 0.1 s, while "near
  // Hero 1" holds at once. A failed goal does not stop the script, so the later lines still run.
  Played r = Play(
      "at 0 waitfor Nobody near Hero 1\n"
      "at 0.1 waitfor Hero far Hero 1 within 0.1\n"
      "after 0 waitfor Hero near Hero 1\n"
      "after 0 tap Canvas/Covered\n"
      "after 0 tap Canvas/Bare\n"
      "after 0.1 quit\n",
      locate);
  const std::vector<std::string> expected = {
      "walk.txt:1: at 0 waitfor Nobody near Hero 1: there is no object \"Nobody\"",
      "walk.txt:2: at 0.1 waitfor Hero far Hero 1 within 0.1: still 0.0 m after 0.1 s",
      "walk.txt:4: after 0 tap Canvas/Covered: Canvas/Covered is under a panel that swallows every pointer",
      "walk.txt:5: after 0 tap Canvas/Bare: no UI element at \"Canvas/Bare\"",
  };
  EXPECT_EQ(r.failures, expected);
  // Starts at the size, meaning not found, and ends as the index of the last matching line.
  size_t done = r.trace.size();
  for (size_t i = 0; i < r.trace.size(); ++i)
    if (r.trace[i].find(" script waitfor Hero near Hero 1: ") != std::string::npos) done = i;
  ASSERT_LT(done, r.trace.size());
  // The goal that was met reports its own distance, with nothing left over from the "still 0.0 m
  // after 0.1 s" of the wait before it.
  EXPECT_THAT(r.trace[done], testing::EndsWith(" script waitfor Hero near Hero 1: 0.0 m"));
  EXPECT_TRUE(r.quit);
}

// Finds the first line with the text and returns the trace's size if there is none. The player's
// own lines are skipped because they repeat the command: one about waituntil "walker reached"
// would match before the walker got there.
size_t IndexOf(const std::vector<std::string>& trace, const std::string& text) {
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].find(text) != std::string::npos && trace[i].find(" script ") == std::string::npos) return i;
  return trace.size();
}

TEST(ScenarioTest, AWaitHoldsTheCommandsAfterItAndTheirTimesCountFromItsEnd) {
  // The walker reaches x=1 about 1.1 s after D goes down at 0.1. The wait holds the script
  // until then; "at 0.2" comes 0.1 s after the wait's own time, so it runs 0.1 s after the
  // wait ended (the wait sees the line the frame after it is written: one frame of slack).
  Played r = Play(
      "at 0.1 key down D\n"
      "at 0.1 waituntil \"walker reached\" within 2\n"
      "at 0.2 call Hero Walker.Shout early\n"
      "at 0.3 call Hero Walker.Shout later\n"
      "after 0 waitfor Hero far Hero 1 within 0.2\n"
      "after 0 quit\n");
  size_t reached = IndexOf(r.trace, "walker reached"), early = IndexOf(r.trace, "shout early"),
         later = IndexOf(r.trace, "shout later");
  // Checking later is enough: the two comparisons below then put reached and early inside the
  // trace as well.
  ASSERT_LT(later, r.trace.size());
  EXPECT_LT(reached, early);
  EXPECT_LT(early, later);
  // Trace lines start "t=<seconds> ".
  auto time = [&](size_t i) { return std::stod(r.trace[i].substr(2)); };
  EXPECT_NEAR(time(early) - time(reached), 0.1, 1.0 / 60 + 0.002);  // trace times are in ms
  // Neither command is a wait, so no frame of slack is needed: 0.2 to 0.3 is six frames, and only
  // the rounding of the printed times is allowed for.
  EXPECT_NEAR(time(later) - time(early), 0.1, 0.002);
  // Hero stays 0 m from itself, so the last wait runs out after 0.2 s. The quit behind it must
  // still happen.
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_THAT(r.failures[0],
              testing::HasSubstr("walk.txt:5: after 0 waitfor Hero far Hero 1 within 0.2: still 0.0 m"));
  EXPECT_TRUE(r.quit);
}

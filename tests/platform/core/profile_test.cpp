// Scope timers: each system phase and hook walk of a frame is timed under its own name while
// profiling is on, and nothing is recorded while it is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine_fixture.h"
#include "platform/core/profile.h"
#include "platform/render/debug_overlay.h"

namespace {

// Busy for a fixed real time in its Advance phase.
class BusySystem : public dw::EngineSystem {
 public:
  // Spins instead of sleeping, and reads a steady clock, so the phase lasts at least 300
  // microseconds, the 0.3 ms that the tests look for.
  void Advance(float, float) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

class ProfileTest : public dwtest::EngineTest {
 protected:
  // The profiler's figures are static and outlive a test, so they are cleared here as well as in
  // the destructor, which also turns profiling off.
  ProfileTest() {
    dw::Profiler::Reset();
    engine().AddSystem<BusySystem>(0);
  }
  ~ProfileTest() override {
    dw::Profiler::SetEnabled(false);
    dw::Profiler::Reset();
  }
  // Adds up the calls of all known scopes. A scope may be listed with no calls, so the sum is
  // tested and not the number of scopes.
  static long long TimedScopes() {
    long long calls = 0;
    for (int i = 0; i < dw::Profiler::scopeCount(); ++i) calls += dw::Profiler::scope(i).calls;
    return calls;
  }
};

TEST_F(ProfileTest, AFrameReportsTheTimeOfASystemUnderItsName) {
  dw::Profiler::SetEnabled(true);
  Step();
  EXPECT_EQ(dw::Profiler::frames(), 1);
  EXPECT_GE(dw::Profiler::MeanMs("BusySystem.Advance"), 0.3);
  EXPECT_LT(dw::Profiler::MeanMs("BusySystem.Input"), 0.3) << "each phase has its own figure";
  EXPECT_NE(dw::Profiler::Report().find("BusySystem.Advance"), std::string::npos) << dw::Profiler::Report();
  // The hook walks are timed too, even with nothing in them.
  bool update = false;
  for (int i = 0; i < dw::Profiler::scopeCount(); ++i)
    update = update || (std::string(dw::Profiler::scope(i).name.data()) == "Update" &&
                        dw::Profiler::scope(i).calls == 1);
  EXPECT_TRUE(update);
}

TEST_F(ProfileTest, ScopesInGameCodeAddUpOverTheFrame) {
  dw::Profiler::SetEnabled(true);
  for (int i = 0; i < 3; ++i) {
    // Three passes of at least 0.1 ms each make 0.3 ms in one frame. The mean is per frame, not
    // per call.
    DW_PROFILE_SCOPE("ProfileTest.Loop");
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  // No engine step runs in this test, so the frame is closed by hand; MeanMs is read after that.
  dw::Profiler::EndFrame();
  EXPECT_GE(dw::Profiler::MeanMs("ProfileTest.Loop"), 0.3);
}

TEST_F(ProfileTest, TheOverlayListsTheSlowestScopesOfTheFramesSinceItLastLooked) {
  dw::DebugOverlay overlay;
  EXPECT_EQ(overlay.ProfileLines(8), "") << "nothing profiled yet";
  dw::Profiler::SetEnabled(true);
  Step(2);
  // With a limit of 1 the busy system must be the line shown, as its spin makes it the slowest
  // scope.
  std::string lines = overlay.ProfileLines(1);
  EXPECT_NE(lines.find("BusySystem.Advance"), std::string::npos) << lines;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  dw::Profiler::SetEnabled(false);
  // This frame runs with profiling off, so nothing new has come in since the overlay last looked.
  Step();
  EXPECT_EQ(overlay.ProfileLines(8), "") << "no frame profiled since";
}

TEST(DebugOverlayTest, TheFrameRateCountsPresentedFramesNotTheWorkOfEach) {
  struct Case {
    double period;  // seconds between presents
    float workMs;   // each frame's own time, the pacing wait left out
    float fps;
  };
  // In the first case 3 ms of work would suggest about 333 frames a second, but presents 1/60 s
  // apart must read as 60. In the last case a present every 2 s gives 0.5.
  for (Case c : {Case{1.0 / 60.0, 3.0f, 60.0f}, Case{1.0 / 30.0, 30.0f, 30.0f}, Case{2.0, 5.0f, 0.5f}}) {
    dw::DebugOverlay overlay;
    EXPECT_EQ(overlay.PresentedFps(), 0.0f);
    for (int i = 0; i < 300; ++i) {
      overlay.RecordFrame(c.workMs);
      // Present times are passed in, so the test needs no real waiting. They start at 100 s, so
      // the rate has to come from differences between them.
      overlay.RecordPresented(100.0 + i * c.period);
    }
    EXPECT_NEAR(overlay.PresentedFps(), c.fps, c.fps * 0.02f) << "period " << c.period;
    EXPECT_FLOAT_EQ(overlay.MedianMs(), c.workMs);
  }
}

// Profiling is not turned on here. Three engine frames and a scope of the test's own must leave
// the counts at zero and the report empty.
TEST_F(ProfileTest, NothingIsRecordedWhileProfilingIsOff) {
  Step(3);
  { DW_PROFILE_SCOPE("ProfileTest.Off"); }
  EXPECT_EQ(dw::Profiler::frames(), 0);
  EXPECT_EQ(TimedScopes(), 0);
  EXPECT_EQ(dw::Profiler::MeanMs("BusySystem.Advance"), 0.0);
  EXPECT_EQ(dw::Profiler::Report(), "");
}

}  // namespace

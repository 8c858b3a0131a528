// Invoke and InvokeRepeating: registered operations called by name in scaled time.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using dwtest::EngineTest;

namespace {

// Checks calls made by name after a delay or at a fixed period. Bell registers Ring as an
// operation, and a ring stores the scaled game time at which it ran, so a test steps the engine
// and then reads how many rings came and when. InvokeTest registers the operation before it adds
// its Bell, since Invoke finds Ring by that name.
class Bell : public dw::Component {
  DW_COMPONENT(Bell, dw::Component)
 public:
  std::vector<double> rings;
  void Ring() { rings.push_back(dw::Time::time); }
  static void Register() { dw::Methods::Add<Bell>("Ring", &Bell::Ring); }
};

struct InvokeTest : EngineTest {
  Bell* bell;
  InvokeTest() {
    Bell::Register();
    bell = engine().CreateObject("Bell")->AddComponent<Bell>();
  }
};

TEST_F(InvokeTest, InvokeFiresOnceAfterItsDelay) {
  bell->Invoke("Ring", 0.5f);
  EXPECT_TRUE(bell->IsInvoking("Ring"));
  Step(29);  // t = 29/60 < 0.5
  EXPECT_TRUE(bell->rings.empty());
  Step(1);  // t = 0.5
  ASSERT_EQ(bell->rings.size(), 1u);
  EXPECT_NEAR(bell->rings[0], 0.5, dwtest::kFrame60 + 1e-6);
  StepSeconds(1.0);
  EXPECT_EQ(bell->rings.size(), 1u);
  EXPECT_FALSE(bell->IsInvoking("Ring"));
}

TEST_F(InvokeTest, RepeatingKeepsItsPeriodAndCancelStopsIt) {
  bell->InvokeRepeating("Ring", 0.0f, 0.25f);
  // The 0.01 s past 1.0 leaves room for the fifth ring, which is due at 1.0 itself.
  StepSeconds(1.01);
  // Fires at ~0, 0.25, 0.5, 0.75, 1.0.
  EXPECT_EQ(bell->rings.size(), 5u);
  bell->CancelInvoke("Ring");
  StepSeconds(1.0);
  EXPECT_EQ(bell->rings.size(), 5u);
}

TEST_F(InvokeTest, TimeScaleZeroHoldsInvokesAndDeactivationDoesNotCancel) {
  bell->InvokeRepeating("Ring", 0.1f, 0.1f);
  dw::Time::timeScale = 0;
  StepSeconds(1.0);
  EXPECT_TRUE(bell->rings.empty());
  dw::Time::timeScale = 1;
  // Only the object goes inactive. The rings due at 0.1, 0.2 and 0.3 s still come within 0.31 s,
  // hence 3.
  bell->gameObject()->SetActive(false);
  StepSeconds(0.31);
  EXPECT_EQ(bell->rings.size(), 3u);
}

TEST_F(InvokeTest, DestroyingTheComponentCancelsAndUnknownNamesAreLogged) {
  bell->InvokeRepeating("Ring", 0.1f, 0.1f);
  engine().Destroy(bell);
  StepSeconds(0.5);
  auto* other = engine().CreateObject("Other")->AddComponent<Bell>();
  other->Invoke("Nope", 0.1f);
  EXPECT_TRUE(log.Contains("Bell has no operation Nope"));
  other->InvokeRepeating("Ring", 0.0f, 0.0f);
  EXPECT_TRUE(log.Contains("needs a period above 0"));
}

}  // namespace

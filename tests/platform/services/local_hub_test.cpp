// The hub's deliveries: they reach the game the next frame in the order they were made, also
// while work keeps delivering more than has run, and never once their hub is gone.
#include "platform/services/internal/local_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services_fixture.h"

namespace {

using ::testing::ElementsAre;

class LocalHubTest : public dwtest::EngineTest {
 protected:
  std::vector<std::string> ran;
};

TEST_F(LocalHubTest, DeliveriesRunNextFrameInOrderWhileWorkKeepsDeliveringMore) {
  dw::LocalHub hub(engine(), dwtest::QuickSettings());
  std::vector<std::string> expectedFirst, expectedSecond;
  // Each of many deliveries delivers a follow-up while the rest still wait, so the waiting
  // list is dropped from the front while it is still in use.
  for (int i = 0; i < 100; ++i) {
    const std::string name = std::to_string(i);
    expectedFirst.push_back(name);
    expectedSecond.push_back("then " + name);
    hub.Deliver([this, &hub, name] {
      ran.push_back(name);
      hub.Deliver([this, name] { ran.push_back("then " + name); });
    });
  }
  EXPECT_TRUE(ran.empty());
  Step();
  EXPECT_EQ(ran, expectedFirst);
  ran.clear();
  Step();
  EXPECT_EQ(ran, expectedSecond);
  ran.clear();
  Step();
  EXPECT_TRUE(ran.empty());
}

TEST_F(LocalHubTest, WorkOfAHubThatIsGoneNeverRunsNorTakesTheNextHubsTurn) {
  auto first = std::make_unique<dw::LocalHub>(engine(), dwtest::QuickSettings());
  first->Deliver([this] { ran.push_back("first"); });
  first->Deliver([this] { ran.push_back("first again"); });
  first.reset();
  dw::LocalHub second(engine(), dwtest::QuickSettings());
  second.Deliver([this] { ran.push_back("second"); });
  Step(2);
  EXPECT_THAT(ran, ElementsAre("second"));
}

}  // namespace

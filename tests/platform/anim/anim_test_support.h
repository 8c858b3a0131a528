#pragma once
// Shared pieces of the animation tests: a receiver of animation events that records what it got
// and when, and a fixture with the animator system installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/controller_loader.h"
#include "platform/anim/register_anim_types.h"
#include "platform/core/method_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace animtest {

struct Received {
  std::string operation;
  dw::MethodArg argument;
  double time;  // game time of the frame in which it arrived
};

/// Receives animation events; every operation appends to `received`.
class EventSink : public dw::Component {
  DW_COMPONENT(EventSink, dw::Component)
 public:
  std::vector<Received> received;
  void Record(std::string op, dw::MethodArg arg) {
    received.push_back({std::move(op), std::move(arg), dw::Time::time});
  }
  void Step() { Record("Step", {}); }
  void Hit() { Record("Hit", {}); }
  void SetFlag(bool v) { Record("SetFlag", v); }
  void Count(int v) { Record("Count", v); }
  void Rewards(float v) { Record("Rewards", v); }
  void Say(const std::string& v) { Record("Say", v); }

  static void Register() {
    dw::Methods::Add<EventSink>("Step", &EventSink::Step);
    dw::Methods::Add<EventSink>("Hit", &EventSink::Hit);
    dw::Methods::Add<EventSink>("SetFlag", &EventSink::SetFlag);
    dw::Methods::Add<EventSink>("Count", &EventSink::Count);
    dw::Methods::Add<EventSink>("Rewards", &EventSink::Rewards);
    dw::Methods::Add<EventSink>("Say", &EventSink::Say);
  }
  std::vector<std::string> Operations() const {
    std::vector<std::string> out;
    for (const auto& r : received) out.push_back(r.operation);
    return out;
  }
};

class AnimTest : public dwtest::EngineTest {
 protected:
  AnimTest() {
    dw::RegisterAnimTypes();
    EventSink::Register();
    dw::AnimatorSystem::Install(engine());
  }

  /// A controller from JSON text; the test fails when it does not load.
  static dw::AnimatorControllerRef Controller(const std::string& text) {
    auto result = dw::ParseAnimatorController(text, "test.controller.json", "test", ".");
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result.ok()) return {};
    return dw::AnimatorControllerRef(std::move(result.value()));
  }

  /// An object "Rig" with an event sink and an animator playing `text`.
  dw::Animator* MakeRig(const std::string& text) {
    rig = engine().CreateObject("Rig");
    sink = rig->AddComponent<EventSink>();
    dw::Animator* a = rig->AddComponent<dw::Animator>();
    a->controller = Controller(text);
    return a;
  }

  dw::SceneObject* rig = nullptr;
  EventSink* sink = nullptr;
};

}  // namespace animtest

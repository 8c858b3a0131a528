// The order in which the engine calls component hooks, recorded per case.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/engine.h"

using dwtest::EngineTest;
using dwtest::EventRecorder;

namespace {

// Checks the order of component hooks by writing them down. Recorder adds its object's name and
// the hook to the shared EventRecorder list, and its onEnable and onUpdate functions let a test
// act from inside a hook. LifecycleTest reads the list with Take, which also empties it, so a
// comparison covers just what happened since the list was last cleared. Tests often call Take
// after their setup for that reason alone.
class Recorder : public dw::Component {
  DW_COMPONENT(Recorder, dw::Component)
 public:
  std::string tagName() const { return gameObject()->name(); }
  void Awake() override { EventRecorder::Add(tagName() + ".Awake"); }
  void OnEnable() override {
    EventRecorder::Add(tagName() + ".OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override { EventRecorder::Add(tagName() + ".Start"); }
  void Update() override {
    EventRecorder::Add(tagName() + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { EventRecorder::Add(tagName() + ".LateUpdate"); }
  void FixedUpdate() override { EventRecorder::Add(tagName() + ".FixedUpdate"); }
  void OnDisable() override { EventRecorder::Add(tagName() + ".OnDisable"); }
  void OnDestroy() override { EventRecorder::Add(tagName() + ".OnDestroy"); }
  void OnApplicationQuit() override { EventRecorder::Add(tagName() + ".Quit"); }
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onEnable;
};

// A component with no per-frame hooks never joins a hook list.
class Plain : public dw::Component {
  DW_COMPONENT(Plain, dw::Component)
};

using Events = std::vector<std::string>;

class LifecycleTest : public EngineTest {
 protected:
  // The list is copied before it is cleared, so two calls in a row give the events and then an
  // empty list.
  Events Take() {
    Events e = EventRecorder::Events();
    EventRecorder::Clear();
    return e;
  }
  // A frame with time scale 0 runs no fixed steps, which keeps the recorded lists short.
  void Frame() {
    // The old scale is put back rather than 1, so a test that set its own scale keeps it after the
    // frame.
    float old = dw::Time::timeScale;
    dw::Time::timeScale = 0;
    Step();
    dw::Time::timeScale = old;
  }
};

TEST_F(LifecycleTest, HookMaskFollowsOverrides) {
  EXPECT_EQ(Plain::StaticType().hooks, 0u);
  // Recorder also overrides Awake, OnEnable, OnDisable, OnDestroy and OnApplicationQuit, yet those
  // add no bits: the mask covers Start and the per-frame hooks.
  EXPECT_EQ(Recorder::StaticType().hooks,
            dw::kHookStart | dw::kHookUpdate | dw::kHookFixedUpdate | dw::kHookLateUpdate);
  EXPECT_EQ(Recorder::StaticType().name, "Recorder");
  EXPECT_TRUE(Recorder::StaticType().IsA(dw::Component::StaticType()));
}

TEST_F(LifecycleTest, OrderOfHooksForEachWayOfComingAlive) {
  // build runs outside a frame, so afterBuild holds the hooks that fire at once, and firstFrame
  // holds those that wait for the next frame.
  struct Case {
    const char* name;
    std::function<void(dw::Engine&)> build;
    Events afterBuild;
    Events firstFrame;
  };
  std::vector<Case> cases = {
      {"created active",
       [](dw::Engine& e) { e.CreateObject("A")->AddComponent<Recorder>(); },
       {"A.Awake", "A.OnEnable"},
       {"A.Start", "A.Update", "A.LateUpdate"}},
      {"created inactive, then activated",
       [](dw::Engine& e) {
         auto* a = e.CreateObject("A");
         a->SetActive(false);
         a->AddComponent<Recorder>();
         EXPECT_TRUE(EventRecorder::Events().empty());
         a->SetActive(true);
       },
       {"A.Awake", "A.OnEnable"},
       {"A.Start", "A.Update", "A.LateUpdate"}},
      {"child under an inactive parent wakes with the parent, parent first",
       [](dw::Engine& e) {
         auto* p = e.CreateObject("P");
         p->SetActive(false);
         auto* c = e.CreateObject("C", p->transform());
         c->AddComponent<Recorder>();
         // The parent gets its component after the child does, so the expected parent-first order
         // must come from the tree and not from the order of adding.
         p->AddComponent<Recorder>();
         EXPECT_TRUE(EventRecorder::Events().empty());
         EXPECT_FALSE(c->activeInHierarchy());
         p->SetActive(true);
       },
       {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"},
       {"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}},
      {"component disabled at creation: Awake only, no Start until enabled",
       [](dw::Engine& e) {
         auto* a = e.CreateObject("A");
         a->SetActive(false);
         // The object is inactive while the component is added. On an active one, OnEnable would
         // already have run inside AddComponent, before SetEnabled could turn the component off.
         a->AddComponent<Recorder>()->SetEnabled(false);
         a->SetActive(true);
       },
       {"A.Awake"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRecorder::Clear();
    c.build(engine());
    EXPECT_EQ(Take(), c.afterBuild);
    Frame();
    EXPECT_EQ(Take(), c.firstFrame);
    // The loop walks a copy of the root list, so it does not depend on the engine's own list
    // staying the same. The Frame that follows carries out the queued destroys, and the Clear
    // after it drops their events before the next case.
    for (dw::SceneObject* r : std::vector<dw::SceneObject*>(engine().roots())) engine().Destroy(r);
    Frame();
    EventRecorder::Clear();
  }
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenEnabled) {
  auto* a = engine().CreateObject("A");
  auto* r = a->AddComponent<Recorder>();
  // Awake and OnEnable ran when the component was added, but no frame has passed, so Start is
  // still owed. It stays owed through the disabled frame and is paid in the first frame after
  // enabling.
  r->SetEnabled(false);
  Take();
  Frame();
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"A.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationRunsOnDisableOnActiveDescendantsOnly) {
  auto* p = engine().CreateObject("P");
  auto* c = engine().CreateObject("C", p->transform());
  auto* d = engine().CreateObject("D", p->transform());
  p->AddComponent<Recorder>();
  c->AddComponent<Recorder>();
  d->AddComponent<Recorder>();
  // D is switched off by its own flag before the parent is, so P's deactivation has nothing to
  // disable there and P's return does not wake it.
  d->SetActive(false);
  Frame();
  Take();
  p->SetActive(false);
  EXPECT_EQ(Take(), (Events{"P.OnDisable", "C.OnDisable"}));
  EXPECT_FALSE(d->activeSelf());
  Frame();
  EXPECT_TRUE(Take().empty());
  p->SetActive(true);
  // Already started: no second Awake or Start; D keeps its own inactive flag.
  EXPECT_EQ(Take(), (Events{"P.OnEnable", "C.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyOfParentTakesChildrenAtEndOfFrame) {
  auto* p = engine().CreateObject("P");
  auto* c = engine().CreateObject("C", p->transform());
  p->AddComponent<Recorder>();
  c->AddComponent<Recorder>();
  // A never-active child gets neither OnDisable nor OnDestroy.
  auto* sleeper = engine().CreateObject("S", p->transform());
  // Switched off before the component is added, so its Awake never runs.
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>();
  Frame();
  Take();
  dw::Ref<dw::SceneObject> refP(p), refC(c);
  engine().Destroy(p);
  EXPECT_TRUE(refP);  // still there until the end of the frame
  Frame();
  // The queued parent and child still get their Update and LateUpdate in this frame. At its end
  // OnDisable runs over both objects before the first OnDestroy.
  EXPECT_EQ(Take(), (Events{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                            "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(refP);
  EXPECT_FALSE(refC);
  // The count also covers the sleeper, which went with its parent without leaving an event.
  EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyDuringAnotherObjectsUpdate) {
  auto* a = engine().CreateObject("A");
  auto* b = engine().CreateObject("B");
  // A updates before B because it was created first, so B is queued for destruction before its own
  // Update. The expected list shows that B still finishes the frame.
  a->AddComponent<Recorder>()->onUpdate = [b](Recorder& self) {
    self.gameObject()->engine()->Destroy(b);
    // This makes the action run once: in a later frame b would point at a destroyed object. It
    // also destroys the running lambda's captures, so it must stay the last statement.
    self.onUpdate = nullptr;
  };
  b->AddComponent<Recorder>();
  Frame();
  EXPECT_EQ(Take(),
            (Events{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start", "A.Update",
                    "B.Update", "A.LateUpdate", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  auto* a = engine().CreateObject("A");
  // The new object wakes inside AddComponent, in the middle of A's Update. It gets no Start,
  // Update or LateUpdate in this frame.
  a->AddComponent<Recorder>()->onUpdate = [](Recorder& self) {
    self.gameObject()->engine()->CreateObject("N")->AddComponent<Recorder>();
    self.onUpdate = nullptr;
  };
  Frame();
  EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "N.Awake", "N.OnEnable",
                            "A.LateUpdate"}));
  Frame();
  // Owed Starts run ahead of the whole Update walk, so N.Start comes even before the older
  // A.Update.
  EXPECT_EQ(Take(), (Events{"N.Start", "A.Update", "N.Update", "A.LateUpdate", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  engine().CreateObject("A")->AddComponent<Recorder>();
  Take();
  // 0.05 s frames: 2 steps, then 3 (0.1 s reached), at 0.02 s each.
  Step(1, 0.05f);
  Events e = Take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "A.FixedUpdate"), 2);
  // The first frame used 0.04 s of its 0.05 and left 0.01 over. Now 0.01 + 0.05 = 0.06 s makes
  // three steps.
  Step(1, 0.05f);
  e = Take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "A.FixedUpdate"), 3);
  dw::Time::timeScale = 0;
  Step(1, 0.05f);
  e = Take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "A.FixedUpdate"), 0);
  // Update is not tied to scaled time: it still runs once in a frame where time stands still.
  EXPECT_EQ(std::count(e.begin(), e.end(), "A.Update"), 1);
}

TEST_F(LifecycleTest, SceneLoadReplacesObjectsButKeepsSurvivors) {
  engine().SetBuildScenes({
      {"first",
       [](dw::Engine& e) {
         e.CreateObject("One")->AddComponent<Recorder>();
         return true;
       }},
      {"second",
       [](dw::Engine& e) {
         e.CreateObject("Two")->AddComponent<Recorder>();
         return true;
       }},
  });
  engine().LoadScene(0);  // outside a frame: at once
  EXPECT_EQ(engine().activeSceneIndex(), 0);
  auto* keeper = engine().CreateObject("Keeper");
  auto* keeperRecorder = keeper->AddComponent<Recorder>();
  // Without this call the load of the second scene would destroy Keeper along with One.
  engine().DontDestroyOnLoad(keeper);
  Frame();
  Take();
  keeperRecorder->onUpdate = [](Recorder& self) {
    // Called from inside a hook, the load waits for the end of the frame, so One still gets its
    // LateUpdate. Compare the call outside a frame above, which takes effect at once.
    self.gameObject()->engine()->LoadScene("second");
    EXPECT_EQ(self.gameObject()->engine()->activeSceneIndex(), 0);  // at the end of the frame
    self.onUpdate = nullptr;
  };
  Frame();
  // The old scene is disabled and destroyed before the new one is built. Keeper gets no hooks from
  // the change itself.
  EXPECT_EQ(Take(), (Events{"One.Update", "Keeper.Update", "One.LateUpdate", "Keeper.LateUpdate",
                            "One.OnDisable", "One.OnDestroy", "Two.Awake", "Two.OnEnable"}));
  EXPECT_EQ(engine().activeSceneIndex(), 1);
  EXPECT_NE(engine().Find("Keeper"), nullptr);
  EXPECT_EQ(engine().Find("One"), nullptr);
  Frame();
  // Keeper is older than Two, so it comes first in both walks.
  EXPECT_EQ(Take(),
            (Events{"Two.Start", "Keeper.Update", "Two.Update", "Keeper.LateUpdate", "Two.LateUpdate"}));
  // Two scenes are set, with indexes 0 and 1, so 7 names none and is logged.
  engine().LoadScene(7);
  EXPECT_TRUE(log.Contains("no scene with build index 7"));
}

TEST_F(LifecycleTest, ShutdownRunsQuitThenDisableAndDestroy) {
  engine().CreateObject("A")->AddComponent<Recorder>();
  Frame();
  Take();
  // The three hooks run inside this call; no frame is stepped afterwards.
  engine().Shutdown();
  EXPECT_EQ(Take(), (Events{"A.Quit", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDeactivates) {
  auto* hidden = engine().CreateObject("H");
  hidden->SetActive(false);
  auto* a = engine().CreateObject("A");
  a->AddComponent<Recorder>();
  Take();
  // A's own flag stays on. It goes inactive through its new parent, so moving it back to the root
  // is enough to enable it again.
  a->transform()->SetParent(hidden->transform());
  EXPECT_EQ(Take(), (Events{"A.OnDisable"}));
  EXPECT_FALSE(a->activeInHierarchy());
  a->transform()->SetParent(nullptr);
  EXPECT_EQ(Take(), (Events{"A.OnEnable"}));
  EXPECT_EQ(engine().roots().back(), a);
}

// A hook that changes the tree while it is walked: the walk goes on over the children the
// object had when it began (nested walks from hooks included), skips one moved away, and stops
// when the object itself goes inactive again.
TEST_F(LifecycleTest, ActivationWalkSurvivesHooksThatChangeTheTree) {
  struct Case {
    const char* what;
    // other is the inactive root X, and c is P's last child, which the walk has not reached when
    // B's hook runs.
    std::function<void(dw::SceneObject& other, dw::SceneObject& c)> hook;
    Events expected;
  };
  const Case cases[] = {
      {"a hook activates another tree",
       [](dw::SceneObject& other, dw::SceneObject&) { other.SetActive(true); },
       {"P.OnEnable", "B.OnEnable", "X.OnEnable", "X1.OnEnable", "X2.OnEnable", "C.OnEnable"}},
      {"a hook moves a later child away",
       [](dw::SceneObject& other, dw::SceneObject& c) { c.transform()->SetParent(other.transform()); },
       {"P.OnEnable", "B.OnEnable"}},
      {"a hook deactivates the parent",
       [](dw::SceneObject&, dw::SceneObject& c) { c.transform()->parent()->gameObject()->SetActive(false); },
       {"P.OnEnable", "B.OnEnable", "P.OnDisable", "B.OnDisable"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* p = engine().CreateObject("P");
    auto* b = engine().CreateObject("B", p->transform());
    auto* c = engine().CreateObject("C", p->transform());
    auto* x = engine().CreateObject("X");
    auto* x1 = engine().CreateObject("X1", x->transform());
    auto* x2 = engine().CreateObject("X2", x->transform());
    // The recorders are added while the objects are active, so Awake is over before the walk under
    // test and the expected lists hold just OnEnable and OnDisable.
    for (dw::SceneObject* o : {p, b, c, x, x1, x2}) o->AddComponent<Recorder>();
    p->SetActive(false);
    x->SetActive(false);
    // The hook runs from B's OnEnable, in the middle of P's walk. A nested walk over X therefore
    // finishes before C's turn, and a C moved under the inactive X is not enabled. When P is
    // switched off there, C has not been enabled yet, so it gets no OnDisable either.
    b->GetComponent<Recorder>()->onEnable = [&k, x, c](Recorder&) { k.hook(*x, *c); };
    Take();
    p->SetActive(true);
    EXPECT_EQ(Take(), k.expected);
    // The function refers to this case and its objects, so it must not outlive them.
    b->GetComponent<Recorder>()->onEnable = nullptr;
    // C may now sit under either root; destroying both takes it along in each case.
    dw::Destroy(p);
    dw::Destroy(x);
    Frame();
    Take();
  }
}

}  // namespace

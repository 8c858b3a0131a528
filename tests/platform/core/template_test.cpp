// Templates built in code, and Instantiate with the remapping of references inside them.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using dwtest::EngineTest;

namespace {

// A plain record, not a component. The reference inside it is reached through two levels:
// Door::Fields hands over the vector, and Fields here hands over each point.
struct Waypoint {
  std::string label;
  dw::Ref<dw::Transform> point;
  template <class V>
  void Fields(V& v) {
    v("label", label);
    v("point", point);
  }
};

// Holds a reference in each position a copy has to handle: single, to a component, in an array and
// in records. A reference left out of Fields would not be shown to the visitor, so add new ones
// there too.
class Door : public dw::Component {
  DW_COMPONENT(Door, dw::Component)
 public:
  float speed = 1.0f;
  dw::Ref<dw::SceneObject> leaf;               // inside the template
  dw::Ref<dw::SceneObject> outside;            // outside it
  dw::Ref<Door> partner;                       // another component inside
  std::vector<dw::Ref<dw::Transform>> hinges;  // an array of references
  std::vector<Waypoint> path;                  // records holding references
  int awakeCount = 0;
  dw::SceneObject* leafSeenInAwake = nullptr;
  void Awake() override {
    ++awakeCount;
    // Keeps what leaf pointed at during the wake-up itself, so a test can tell a reference
    // remapped in time from one corrected afterwards.
    leafSeenInAwake = leaf.Get();
  }
  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("leaf", leaf);
    v("outside", outside);
    v("partner", partner);
    v("hinges", hinges);
    v("path", path);
  }
};

// Builds a template of two objects, Door with a child Leaf, plus one live object outside it. In
// hinges and path, entry 0 points inside the template and entry 1 outside, so after a copy entry 0
// must have changed and entry 1 must not.
struct TemplateTest : EngineTest {
  dw::Template tmpl{"door"};
  dw::SceneObject* root = nullptr;
  dw::SceneObject* leaf = nullptr;
  dw::SceneObject* other = nullptr;
  Door* door = nullptr;
  Door* leafDoor = nullptr;

  TemplateTest() {
    // Created by the engine and not by tmpl, which is what makes it lie outside the template.
    other = engine().CreateObject("Outside");
    root = tmpl.CreateObject("Door");
    root->SetTag("Items");
    root->SetLayer(5);
    leaf = tmpl.CreateObject("Leaf", root);
    leaf->transform()->SetLocalPosition({1, 0, 0});
    door = root->AddComponent<Door>();
    leafDoor = leaf->AddComponent<Door>();
    door->speed = 2.5f;
    door->leaf = leaf;
    door->outside = other;
    door->partner = leafDoor;
    door->hinges = {leaf->transform(), other->transform()};
    door->path = {{"a", leaf->transform()}, {"b", other->transform()}};
  }
};

// The constructor has already added both doors, yet neither woke up. The size of 2 counts the
// child as well as the root.
TEST_F(TemplateTest, TemplateObjectsHaveNoLifecycle) {
  EXPECT_EQ(door->awakeCount, 0);
  EXPECT_FALSE(root->activeInHierarchy());
  EXPECT_TRUE(root->isTemplateObject());
  EXPECT_EQ(tmpl.size(), 2u);
}

TEST_F(TemplateTest, InstantiateRemapsInsideReferencesAndKeepsOutsideOnes) {
  dw::SceneObject* copy = engine().Instantiate(tmpl, dw::Vec3(0, 0, 5), dw::EulerToQuat({0, 90, 0}));
  ASSERT_NE(copy, nullptr);
  auto* d = copy->GetComponent<Door>();
  ASSERT_NE(d, nullptr);
  dw::SceneObject* newLeaf = copy->transform()->Find("Leaf")->gameObject();
  EXPECT_NE(newLeaf, leaf);
  EXPECT_EQ(d->leaf.Get(), newLeaf);
  EXPECT_EQ(d->outside.Get(), other);
  EXPECT_EQ(d->partner.Get(), newLeaf->GetComponent<Door>());
  ASSERT_EQ(d->hinges.size(), 2u);
  EXPECT_EQ(d->hinges[0].Get(), newLeaf->transform());
  EXPECT_EQ(d->hinges[1].Get(), other->transform());
  EXPECT_EQ(d->path[0].point.Get(), newLeaf->transform());
  EXPECT_EQ(d->path[1].point.Get(), other->transform());
  EXPECT_EQ(d->speed, 2.5f);
  EXPECT_EQ(copy->tag(), "Items");
  EXPECT_EQ(copy->layer(), 5);
  // References are remapped before Awake runs.
  EXPECT_EQ(d->awakeCount, 1);
  EXPECT_EQ(d->leafSeenInAwake, newLeaf);
  // The leaf sits at local (1, 0, 0). A yaw of 90 turns +X to -Z, giving (0, 0, -1), and the
  // copy's position (0, 0, 5) brings it to (0, 0, 4).
  EXPECT_TRUE(dw::Approximately(newLeaf->transform()->position(), dw::Vec3(0, 0, 4)));
  // The template itself is untouched.
  EXPECT_EQ(door->leaf.Get(), leaf);
}

TEST_F(TemplateTest, EachCopyIsIndependent) {
  dw::SceneObject* a = engine().Instantiate(tmpl);
  dw::SceneObject* b = engine().Instantiate(tmpl);
  EXPECT_NE(a->GetComponent<Door>()->leaf.Get(), b->GetComponent<Door>()->leaf.Get());
  a->GetComponent<Door>()->speed = 9;
  EXPECT_EQ(b->GetComponent<Door>()->speed, 2.5f);
}

TEST_F(TemplateTest, ALaterCopyForgetsThePairsOfTheCopyBeforeIt) {
  // The second template points at the first one's leaf, which lies outside the second copy: it
  // must stay on that leaf, not on the leaf of the copy made just before.
  dw::Template pointer("pointer");
  dw::SceneObject* pointerRoot = pointer.CreateObject("Pointer");
  pointerRoot->AddComponent<Door>()->leaf = leaf;
  // The order matters: copying tmpl first pairs its leaf with a new one, and only then can the
  // second copy show whether that pair was dropped.
  dw::SceneObject* first = engine().Instantiate(tmpl);
  dw::SceneObject* second = engine().Instantiate(pointer);
  EXPECT_NE(first->GetComponent<Door>()->leaf.Get(), leaf);
  EXPECT_EQ(second->GetComponent<Door>()->leaf.Get(), leaf);
}

// Starts a second Instantiate from inside the first, because Awake runs while the outer copy is
// still being finished.
class Spawner : public dw::Component {
  DW_COMPONENT(Spawner, dw::Component)
 public:
  // Fields does not visit this pointer, yet the copy has to carry it over: the copy's own Awake
  // reads it, and spawned would stay null otherwise.
  const dw::Template* spawn = nullptr;
  dw::Ref<dw::SceneObject> own;  // inside the spawner's template
  dw::SceneObject* spawned = nullptr;
  void Awake() override {
    if (spawn) spawned = dw::Instantiate(*spawn);
  }
  template <class V>
  void Fields(V& v) {
    v("own", own);
  }
};

// Two copies overlap here, so the old-to-new pairs of one must not leak into the other. The checks
// look at both: own in the outer copy, then leaf and outside in the inner one.
TEST_F(TemplateTest, ACopyMadeWhileAnotherWakesUpRemapsItsOwnReferences) {
  dw::Template outer("outer");
  dw::SceneObject* outerRoot = outer.CreateObject("Outer");
  dw::SceneObject* outerChild = outer.CreateObject("Child", outerRoot);
  auto* spawner = outerRoot->AddComponent<Spawner>();
  // Setting this after AddComponent is early enough, since a component in a template does not wake
  // up.
  spawner->spawn = &tmpl;
  spawner->own = outerChild;
  dw::SceneObject* copy = engine().Instantiate(outer);
  auto* s = copy->GetComponent<Spawner>();
  ASSERT_NE(s->spawned, nullptr);
  EXPECT_EQ(s->own.Get(), copy->transform()->Find("Child")->gameObject());
  auto* d = s->spawned->GetComponent<Door>();
  EXPECT_EQ(d->leaf.Get(), s->spawned->transform()->Find("Leaf")->gameObject());
  EXPECT_EQ(d->outside.Get(), other);
}

// The copy takes over the inactive state of the template's root, and its Awake waits.
// SetActive(true) then runs it at once, with no Step needed.
TEST_F(TemplateTest, InactiveTemplateRootStaysAsleepUntilActivated) {
  root->SetActive(false);
  dw::SceneObject* copy = engine().Instantiate(tmpl);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->GetComponent<Door>()->awakeCount, 0);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<Door>()->awakeCount, 1);
}

// The source is now a live object whose leaf already points at its own child, so the pairs run
// from that child to the new one, not from the template's.
TEST_F(TemplateTest, CopyOfALiveObjectRemapsTheSameWay) {
  dw::SceneObject* live = engine().Instantiate(tmpl);
  dw::SceneObject* copy = engine().Instantiate(*live);
  auto* d = copy->GetComponent<Door>();
  EXPECT_EQ(d->leaf.Get(), copy->transform()->Find("Leaf")->gameObject());
  EXPECT_EQ(d->outside.Get(), other);
}

TEST_F(TemplateTest, InstantiateUnderAParent) {
  dw::SceneObject* holder = engine().CreateObject("Holder");
  holder->transform()->SetPosition({10, 0, 0});
  dw::SceneObject* copy = engine().Instantiate(tmpl, holder->transform());
  EXPECT_EQ(copy->transform()->parent(), holder->transform());
  // The root's local position is zero, so under the holder it lands at the holder's own position,
  // x = 10.
  EXPECT_TRUE(dw::Approximately(copy->transform()->position(), dw::Vec3(10, 0, 0)));
  EXPECT_EQ(engine().roots().size(), 2u);  // Outside and Holder
}

TEST_F(TemplateTest, InstantiateAllKeepsReferencesBetweenRoots) {
  dw::Template scene("scene");
  dw::SceneObject* a = scene.CreateObject("A");
  dw::SceneObject* b = scene.CreateObject("B");
  a->AddComponent<Door>()->leaf = b;
  // Every root is copied as one set. A's door refers to B, which was created after it, and A still
  // sees B's copy in its Awake, so the copies of both exist before A wakes up.
  auto made = engine().InstantiateAll(scene);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->GetComponent<Door>()->leaf.Get(), made[1]);
  EXPECT_EQ(made[0]->GetComponent<Door>()->leafSeenInAwake, made[1]);
}

TEST_F(EngineTest, EmptyTemplateGivesNullWithALogLine) {
  dw::Template empty("nothing");
  EXPECT_EQ(engine().Instantiate(empty), nullptr);
  EXPECT_TRUE(log.Contains("template nothing is empty"));
}

}  // namespace

// Weak references: valid until the end-of-frame destroy, null afterwards, never dangling.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using dwtest::EngineTest;

namespace {

// Checks that a Ref follows the life of what it points at. Destroy only queues an object or
// component, so a Ref still resolves right after the call; the Step that follows carries out the
// destroy, and from then on the Ref reads null. Marker is an empty component that gives the tests
// something to point at besides the object and its transform.
class Marker : public dw::Component {
  DW_COMPONENT(Marker, dw::Component)
};

TEST_F(EngineTest, RefReadsNullAfterTheEndOfFrameDestroy) {
  dw::SceneObject* o = engine().CreateObject("Crate");
  dw::Ref<dw::SceneObject> obj(o);
  dw::Ref<Marker> comp(o->AddComponent<Marker>());
  dw::Ref<dw::Transform> tr(o->transform());
  engine().Destroy(o);
  EXPECT_TRUE(obj && comp && tr);
  EXPECT_TRUE(o->isDestroyQueued());
  Step();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(tr);
  EXPECT_EQ(obj.Get(), nullptr);
}

TEST_F(EngineTest, RefDoesNotResolveToAnObjectReusingTheSlot) {
  dw::SceneObject* first = engine().CreateObject("First");
  dw::Ref<dw::SceneObject> ref(first);
  engine().Destroy(first);
  Step();
  // New objects may reuse the slot; the generation keeps the old Ref null.
  for (int i = 0; i < 8; ++i) engine().CreateObject("New");
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingOneComponentLeavesTheObject) {
  dw::SceneObject* o = engine().CreateObject("Box");
  dw::Ref<Marker> m(o->AddComponent<Marker>());
  engine().Destroy(m.Get());
  // The transform cannot be taken off its object: the request is logged and dropped.
  engine().Destroy(o->transform());
  EXPECT_TRUE(log.Contains("cannot be destroyed"));
  Step();
  EXPECT_FALSE(m);
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
  // The transform is the one component left.
  EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(EngineTest, RefConvertsToItsBase) {
  dw::SceneObject* o = engine().CreateObject("Box");
  dw::Ref<Marker> m(o->AddComponent<Marker>());
  dw::Ref<dw::Component> base = m;
  EXPECT_EQ(base.Get(), m.Get());
  EXPECT_TRUE(base == dw::Ref<dw::Component>(m.Get()));
}

}  // namespace

#pragma once
// Records of a map: revive spawn groups and reward conditions.

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

/// A revive spawn group: the player comes back on one of its points, chosen at random.
struct SpawnAgain {
  std::vector<dw::Ref<dw::Transform>> pointSpawn;

  template <class V>
  void Fields(V& v) {
    v("pointSpawn", pointSpawn);
  }
};

/// A reward condition: objects placed in the map, one of which the reward popup hides.
struct ItemCondition {
  std::vector<dw::Ref<dw::SceneObject>> conditionItems;

  template <class V>
  void Fields(V& v) {
    v("conditionItems", conditionItems);
  }
};

}  // namespace game

#pragma once
// Egg: the nest that takes carried eggs back. Each delivery lays a copy of the counter's item
// template into the nest and lowers the objective; the delivery that brings the objective to
// exactly 0 hands out handKey. Nothing in the use dispatch calls it: an animation event or a
// binding on the nest calls ReleaseEggsBirds.

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "player/items.h"

namespace game {

class Egg : public Items {
  DW_COMPONENT(Egg, Items)
 public:
  /// The key the full nest hands out.
  dw::Ref<dw::SceneObject> handKey;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("handKey", handKey);
  }

  /// Starts IeSetActiveEggs.
  void ReleaseEggsBirds() override;
  /// One delivery: "NotOpenDoorKey" and nothing else without an egg carried; otherwise one egg
  /// down from the counter, the box collider off, and 0.2 s later the copy slides 1.5 m along
  /// -x over 0.3 s; on arrival the objective goes down and the collider comes back (for good
  /// off, with the key handed out, when the objective is exactly 0).
  dw::Routine IeSetActiveEggs();

 private:
  void Laid(dw::SceneObject* copy);
};

}  // namespace game

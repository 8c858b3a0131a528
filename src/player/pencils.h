#pragma once
// Pencils: the crayons of the chapter-1 puzzle and the holder they go back into. A crayon
// (status PICK) is taken into its kind's counter and its colour record `id`; the holder (status
// RELEASE) takes one back per use: a copy of the counter's item template drops into it in the
// colour of the first colour record that still has a count, and the holder is off until the copy
// has landed and for good once its objective is met.

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "player/items.h"

namespace game {

class Pencils : public Items {
  DW_COMPONENT(Pencils, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }

  /// The crayon: "PickKey", hidden, colour record id and the counter of typeItem up by one, and
  /// the HUD told.
  void PickUpPencils() override;
  /// The holder: "NotOpenDoorKey" without a crayon held; otherwise one crayon down from the
  /// counter and a coloured copy sent into the holder, whose box collider is off until it lands.
  void ReleasePencils() override;

 private:
  /// The copy has landed: "DropItem", the objective down by one, the copy gone and the holder
  /// usable again unless its objective is met.
  void Landed();

  dw::Ref<dw::SceneObject> copy_;
};

}  // namespace game

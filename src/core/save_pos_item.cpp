/*
 * Sets the visibility of a pickup from stored progress on activation, and lets scene bindings
 * move, turn or toggle that same pickup; Pickup picks the target for all of them.
 */
#include "core/save_pos_item.h"

#include "core/prefs.h"
#include "platform/core/scene_object.h"

namespace game {

dw::SceneObject* SavePosItem::Pickup() const {
  if (dw::Transform* t = objTransform) return t->gameObject();
  return gameObject();
}

void SavePosItem::OnEnable() {
  dw::SceneObject* pickup = Pickup();
  switch (nameItem) {
    case Item::REMOTECONTROL: pickup->SetActive(Prefs::SAVE_REMOTECONTROL() == 0); break;
    // Only ever hides: with the remote found, a count of 1 leaves the battery as authored, and 2
    // hides it.
    case Item::BATTERIES:
      if (Prefs::SAVE_DRONECONTROL() >= 2) pickup->SetActive(false);
      if (Prefs::SAVE_REMOTECONTROL() == 0) pickup->SetActive(false);
      break;
    case Item::NONE: break;
  }
}

void SavePosItem::Pos() { Pickup()->transform()->SetLocalPosition(localPos); }

void SavePosItem::Rot() { Pickup()->transform()->SetLocalEulerAngles(localRot); }

void SavePosItem::DisplayAndHide(bool stage) { Pickup()->SetActive(stage); }

}  // namespace game

#pragma once
// SavePosItem: sits on the remote-control pickup or on a battery pickup (or on an object above
// it) and, every time its object is activated, shows or hides the pickup from the stored
// progress, so that items collected in an earlier run stay gone. The pickup is the object of
// objTransform, or this object when objTransform is empty. Pos, Rot and DisplayAndHide are for
// bindings in the scene (buttons, animation events); no game code calls them.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"

namespace game {

/// Which pickup a SavePosItem controls.
enum class Item : int32_t { NONE = 0, REMOTECONTROL = 1, BATTERIES = 2 };

class SavePosItem : public dw::Component {
  DW_COMPONENT(SavePosItem, dw::Component)
 public:
  /// Local position that Pos gives the pickup.
  dw::Vec3 localPos{};
  /// Local rotation that Rot gives the pickup, Euler angles in degrees.
  dw::Vec3 localRot{};
  /// Transform of the controlled pickup; empty: this object.
  dw::Ref<dw::Transform> objTransform;
  /// Which pickup this is; NONE does nothing on activation.
  Item nameItem = Item::NONE;

  template <class V>
  void Fields(V& v) {
    v("localPos", localPos);
    v("localRot", localRot);
    v("objTransform", objTransform);
    v("nameItem", nameItem);
  }

  /// The remote shows while it has not been picked up; a battery is hidden before the remote is
  /// picked up and once two batteries are found, and otherwise keeps its authored state.
  void OnEnable() override;

  /// Moves the pickup to localPos.
  void Pos();
  /// Turns the pickup to localRot.
  void Rot();
  /// Shows (true) or hides (false) the pickup.
  void DisplayAndHide(bool stage);

 private:
  dw::SceneObject* Pickup() const;
};

}  // namespace game

#pragma once
// SelectionManager: finds the item under the centre of the view every frame, offers the HUD's
// use button for it, and on use (the button, the Use action, the H key, or the drone touching an
// "ItemsDrone" item) dispatches on the item's status, kind and button kind: sounds, the pick-up
// counters of the game controller, subtitled voice lines, once-per-installation analytics
// events, the toy door and the rewarded door, and the item's own virtual operations.
//
// The ray starts at the main camera and runs along its forward axis for distanceRaycast units,
// on every layer but "Ignore Raycast" and "Player", ignoring triggers. A use is refused for
// 0.5 s after the previous one.

#include <string>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

class Items;

class SelectionManager : public dw::Component {
  DW_COMPONENT(SelectionManager, dw::Component)
 public:
  /// Tag of items used with the use button.
  std::string itemsTag = "Items";
  /// Tag of items the drone uses by touching them.
  std::string droneTag = "ItemsDrone";
  /// The item currently selected, or none.
  dw::Ref<dw::Transform> _selection;
  /// The HUD's use button.
  dw::Ref<dw::SceneObject> usePlayerBtn;
  /// While inactive (or unset), the selection is dropped at the start of every frame.
  dw::Ref<dw::SceneObject> popupUse;
  /// The look touch area; hidden during the remote-control tutorial.
  dw::Ref<dw::SceneObject> lookPad;
  /// Reach of the selection ray in units: 10 on foot, 3 while the drone is steered.
  float distanceRaycast = 10.0f;
  /// Use lock-out: true for 0.5 s after each use.
  bool canDrop = false;

  template <class V>
  void Fields(V& v) {
    v("itemsTag", itemsTag);
    v("droneTag", droneTag);
    v("_selection", _selection);
    v("usePlayerBtn", usePlayerBtn);
    v("popupUse", popupUse);
    v("lookPad", lookPad);
    v("distanceRaycast", distanceRaycast);
    v("canDrop", canDrop);
  }

  /// Takes the layer mask of the ray from the project's layer names.
  void Awake() override;
  /// The selection step; does nothing while no chapter is played (GameController::inGame).
  void Update() override;

  /// Uses the current selection, unless a use happened less than 0.5 s ago.
  void Shooting();
  /// The dispatch on the selected item. A selection without an Items component or without a
  /// renderer is ignored; combinations of status and kind that mean nothing do nothing.
  void Shoot();
  /// Clears canDrop after 0.5 s of game time.
  dw::Routine IEShooting();
  /// The toy door: spends the map's toysMax toys and opens `item`, or shows its rewarded-video
  /// offer when fewer toys are held.
  void MoveItemCheckToys(Items& item);
  /// Grants what the rewarded door `item` gives once its video was watched (nothing once the
  /// item has done its job).
  void ShowRewardsDoor(Items& item);

 private:
  void Pick(Items& item);
  void PickBookkeeping(Items& item);
  void Animate(Items& item);
  void SwitchObjects(Items& item);
  void HoldForRemoteControlTutorial();

  dw::LayerMask rayMask_ = dw::LayerMask::DefaultRaycastLayers();
};

}  // namespace game

#pragma once
// ItemRewardsPopup: the offer of the next missing objective item for a rewarded video, shown by
// the game controller's offer timer. The M key accepts it.

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "ui/ui_control.h"

namespace game {

/// Editor record of the offer's pictures; no behaviour reads it.
struct ImageMisssion {
  template <class V>
  void Fields(V&) {}
};

class ItemRewardsPopup : public UIControl {
  DW_COMPONENT(ItemRewardsPopup, UIControl)
 public:
  /// Editor values; no behaviour reads them.
  std::vector<ImageMisssion> imageMisssions;
  dw::Ref<dw::Image> imageConstant;
  dw::Ref<dw::Image> imageChange;
  /// One picture per objective index.
  std::vector<dw::Ref<dw::SceneObject>> imgMissions;
  /// Editor value; no behaviour reads it.
  dw::SpriteRef spriteChangeColorMap1;
  /// Index of the condition (group of objective items on the map) the offer is about.
  int numConditions = 0;
  /// Index of the objective counter the offer is about.
  int numMissions = 0;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("imageMisssions", imageMisssions);
    v("imageConstant", imageConstant);
    v("imageChange", imageChange);
    v("imgMissions", imgMissions);
    v("spriteChangeColorMap1", spriteChangeColorMap1);
    v("numConditions", numConditions);
    v("numMissions", numMissions);
  }

  /// The watch button: click, then the item granted at once with ads off, else after a
  /// rewarded video that paid out.
  void RewardsItem();
  /// The decline button: click, the offer timer restarted, the popup hidden.
  void NoThanks();
  /// Grants the offered item by numMissions: 0 or 2 count one objective item (and take one such
  /// item out of the world), 3 swaps the colour picture; any other value does nothing and the
  /// popup stays.
  void ShowRewardsItem();
  /// Shows (true) or hides (false) the popup.
  void HideAndDisplay(bool stage);

  /// Reads the offer from the game controller and shows its picture.
  void OnEnable() override;
  /// The M key calls RewardsItem.
  void Update() override;
};

}  // namespace game

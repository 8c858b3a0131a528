#pragma once
// ItemRewardsPopup: the offer of the next missing objective item for a rewarded video. Its
// operations are not built yet: each logs one line the first time it is called.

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

  /// The watch button.
  void RewardsItem();
  /// The decline button.
  void NoThanks();
  /// The grant of the offered item.
  void ShowRewardsItem();
  /// Shows (true) or hides (false) the popup.
  void HideAndDisplay(bool stage);
};

}  // namespace game

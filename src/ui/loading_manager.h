#pragma once
// LoadingManager: the loading screen of scene 0. Before its first frame the bar fills, linearly,
// in timeLoading seconds; then the game scene (build index 1) loads.

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/image.h"

namespace game {

class LoadingManager : public dw::Component {
  DW_COMPONENT(LoadingManager, dw::Component)
 public:
  /// The bar: an image whose fill amount grows from its authored value to 1 (a simple image is
  /// made a filled one).
  dw::Ref<dw::Image> slider;
  /// Seconds the bar takes to fill.
  float timeLoading = 3.0f;

  template <class V>
  void Fields(V& v) {
    v("slider", slider);
    v("timeLoading", timeLoading);
  }

  /// Fills the bar, then loads the game scene; with no bar the scene loads after timeLoading.
  void MoveImageAnim();
  void Start() override;

 private:
  dw::Routine IeLoadWithoutBar();
};

}  // namespace game

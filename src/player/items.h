#pragma once
// Items: a usable object of the world. Only the colour-game fields are here so far.

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/material.h"

namespace game {

class Items : public dw::Component {
  DW_COMPONENT(Items, dw::Component)
 public:
  /// The first material of the item's own renderer; the colour games recolour it.
  dw::MaterialPtr material;
  /// Colour shown when the colour game is completed.
  dw::Color colorCompleted = dw::Color::White();
  /// Index of the colour-game step.
  int sttMiniGame = 0;
  /// This element of the colour game shows its right colour.
  bool checkMiniGame = false;

  template <class V>
  void Fields(V& v) {
    v("material", material);
    v("colorCompleted", colorCompleted);
    v("sttMiniGame", sttMiniGame);
    v("checkMiniGame", checkMiniGame);
  }
};

}  // namespace game

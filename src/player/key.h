#pragma once
// Key: a key, key card or egg that is picked up into its key counter. Before the first frame it
// tints its status light (changeColorElevator) in its key colour, so one template serves every
// key of a colour and the light glows in the dark. It replaces the start step of Items: a key
// does not capture material.

#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "player/items.h"

namespace game {

class Key : public Items {
  DW_COMPONENT(Key, Items)
 public:
  /// Key colours, indexed by the key's id.
  std::vector<dw::Color> colorKey;
  /// The status light's own material, tinted with colorKey[id] (colour and emission).
  dw::MaterialPtr materialKey;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("colorKey", colorKey);
    v("materialKey", materialKey);
  }

  /// Tints the status light with colorKey[id] when colorKey is not empty. No light, or an id
  /// outside colorKey, writes one log line and leaves the key as authored.
  void Start() override;
};

}  // namespace game

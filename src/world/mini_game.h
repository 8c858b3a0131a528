#pragma once
// MiniGame: one colour puzzle of a map, with the two door leaves it opens.

#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "player/items.h"

namespace game {

/// Axis along which a puzzle's doors open.
enum class Rotation : int32_t { MOVEX = 0, MOVEY = 1, MOVEZ = 2, NONE = 3 };

struct MiniGame {
  /// The colour objects of the puzzle.
  std::vector<dw::Ref<Items>> items;
  /// Axis along which the doors open.
  Rotation rotations = Rotation::MOVEX;
  /// The two door leaves; either may be absent.
  dw::Ref<dw::Transform> moveObj1;
  dw::Ref<dw::Transform> moveObj2;
  /// How far each leaf moves (units) or turns (degrees).
  float rotation = 0.0f;
  /// The digits entered on the code keypad.
  std::vector<int32_t> numberCode;

  template <class V>
  void Fields(V& v) {
    v("items", items);
    v("rotations", rotations);
    v("moveObj1", moveObj1);
    v("moveObj2", moveObj2);
    v("rotation", rotation);
    v("numberCode", numberCode);
  }
};

}  // namespace game

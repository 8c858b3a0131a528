#pragma once
// Turn_Move: a decoration that spins and drifts at constant rates (searchlights, fans, signs).

#include <cstdint>

#include "platform/core/component.h"

namespace game {

class Turn_Move : public dw::Component {
  DW_COMPONENT(Turn_Move, dw::Component)
 public:
  /// Degrees per second about each axis.
  int32_t TurnX = 0;
  int32_t TurnY = 0;
  int32_t TurnZ = 0;
  /// Units per second along each axis.
  int32_t MoveX = 0;
  int32_t MoveY = 0;
  int32_t MoveZ = 0;
  /// Turn and move about the world's axes instead of the object's own.
  bool World = false;

  template <class V>
  void Fields(V& v) {
    v("TurnX", TurnX);
    v("TurnY", TurnY);
    v("TurnZ", TurnZ);
    v("MoveX", MoveX);
    v("MoveY", MoveY);
    v("MoveZ", MoveZ);
    v("World", World);
  }

  /// Turns by the rates times the frame time, then moves likewise.
  void Update() override;
};

}  // namespace game

/*
 * Applies the constant turn and drift each frame, scaled by the frame time so the speed does not
 * depend on the frame rate.
 */
#include "player/turn_move.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

void Turn_Move::Update() {
  const float dt = dw::Time::deltaTime;
  const dw::Space space = World ? dw::Space::World : dw::Space::Self;
  dw::Transform* t = transform();
  t->Rotate(dw::Vec3(static_cast<float>(TurnX), static_cast<float>(TurnY), static_cast<float>(TurnZ)) * dt,
            space);
  // Comes after the turn, so with World off the drift follows the axes as just turned.
  t->Translate(dw::Vec3(static_cast<float>(MoveX), static_cast<float>(MoveY), static_cast<float>(MoveZ)) * dt,
               space);
}

}  // namespace game

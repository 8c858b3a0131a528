#include "player/items.h"

#include "core/not_built_yet.h"

namespace game {

void Items::MoveDoor() { NotBuiltYet("Items.MoveDoor"); }
void Items::MoveDoorADS() { NotBuiltYet("Items.MoveDoorADS"); }
void Items::MoveObj() { NotBuiltYet("Items.MoveObj"); }
void Items::RotationObj() { NotBuiltYet("Items.RotationObj"); }
void Items::SetActiveObj() { NotBuiltYet("Items.SetActiveObj"); }
void Items::MoveElevator() { NotBuiltYet("Items.MoveElevator"); }

}  // namespace game

#pragma once
// The trigger volumes around a map's monsters: moving the map's monster on to its next patrol
// path, waking a dormant monster, opening a door a monster walks into, and starting the timed
// item-reward offer. Each fires once and then disarms itself.

#include <cstdint>

#include "platform/core/component.h"
#include "player/items.h"
#include "world/enemy_controller.h"

namespace game {

/// Kind of door trigger.
enum class TypeBox : int32_t { MOVE = 0, ROTATION = 1 };

/// The monster whose "Enemy" collider is `other` (its controller sits on the collider's parent).
EnemyController* MonsterOf(dw::Collider& other);

class ChangeTargetEnemy : public dw::Component {
  DW_COMPONENT(ChangeTargetEnemy, dw::Component)
 public:
  template <class V>
  void Fields(V&) {}

  /// The player entering relocates the map's monster to its next stage; fires once.
  void OnTriggerEnter(dw::Collider& other) override;
};

class BoxMoveEnemy : public dw::Component {
  DW_COMPONENT(BoxMoveEnemy, dw::Component)
 public:
  /// A dormant monster the player wakes.
  dw::Ref<EnemyController> quillop;

  template <class V>
  void Fields(V& v) {
    v("quillop", quillop);
  }

  /// A monster entering heads for its very first patrol point; the player entering wakes quillop
  /// and disarms the box.
  void OnTriggerEnter(dw::Collider& other) override;
};

class BoxRotAndMoveDoor : public Items {
  DW_COMPONENT(BoxRotAndMoveDoor, Items)
 public:
  /// MOVE opens the door when a monster walks in; ROTATION does nothing.
  TypeBox typeBox = TypeBox::MOVE;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("typeBox", typeBox);
  }

  void MoveDoor() override;
  void MoveObj() override;
  /// A monster entering a MOVE box enables animatorDoor and disables the box collider.
  void OnTriggerEnter(dw::Collider& other) override;
};

class BoxCheckRewards : public dw::Component {
  DW_COMPONENT(BoxCheckRewards, dw::Component)
 public:
  /// Objective counter and condition handed to the reward offer.
  int numMissions = 0;
  int numberConditions = 0;
  /// True: the player cannot fire it (a monster still does).
  bool checkNoColli = false;

  template <class V>
  void Fields(V& v) {
    v("numMissions", numMissions);
    v("numberConditions", numberConditions);
    v("checkNoColli", checkNoColli);
  }

  /// Starts the timed item-reward offer and disarms the box.
  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game

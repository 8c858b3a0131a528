#pragma once
// The ends of a chapter: the final lift that sinks with the player and the end volume, both
// taking control away before the chapter is won, and the platform that carries the player.

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"

namespace game {

class BoxCheckMoveEvelator : public dw::Component {
  DW_COMPONENT(BoxCheckMoveEvelator, dw::Component)
 public:
  /// The lift car that sinks 1.5 units in 14 s.
  dw::Ref<dw::Transform> evelator;
  /// The monsters shown 2.5 s after the player steps in.
  dw::Ref<dw::SceneObject> greenMonsters;
  /// Where the player is put (x and z; the height is kept).
  dw::Vec2 playerXZ{10.0f, -173.5f};
  /// The look the player is given: x = pitch, y = yaw, in degrees.
  dw::Vec2 lookAngles{15.0f, -90.0f};

  template <class V>
  void Fields(V& v) {
    v("evelator", evelator);
    v("greenMonsters", greenMonsters);
    v("playerXZ", playerXZ);
    v("lookAngles", lookAngles);
  }

  /// The player entering takes control away, sinks the lift and wins the chapter when it stops.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine ShowMonsters();
};

class BoxCheckEndGame : public dw::Component {
  DW_COMPONENT(BoxCheckEndGame, dw::Component)
 public:
  /// Where the player is put (x and z; the height is kept).
  dw::Vec2 playerXZ{7.0f, -127.0f};
  /// The look the player is given: x = pitch, y = yaw, in degrees.
  dw::Vec2 lookAngles{10.0f, 90.0f};

  template <class V>
  void Fields(V& v) {
    v("playerXZ", playerXZ);
    v("lookAngles", lookAngles);
  }

  /// The player entering takes control away and wins the chapter 15 s later.
  void OnTriggerEnter(dw::Collider& other) override;

 private:
  dw::Routine WinLater();
};

class BoxAddParentPlayer : public dw::Component {
  DW_COMPONENT(BoxAddParentPlayer, dw::Component)
 public:
  /// The platform the player rides on while inside.
  dw::Ref<dw::Transform> parentChair;
  /// True once the platform's hint has been shown.
  bool checkMoveCam = false;

  template <class V>
  void Fields(V& v) {
    v("parentChair", parentChair);
    v("checkMoveCam", checkMoveCam);
  }

  /// The player inside rides on parentChair; the first time the hint shows.
  void OnTriggerStay(dw::Collider& other) override;
  /// The player leaving is detached at once.
  void OnTriggerExit(dw::Collider& other) override;
};

}  // namespace game

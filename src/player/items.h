#pragma once
// Items: a usable object of the world (pick-ups, doors, lifts, movers, rotators, buttons, toy
// doors, rewarded doors, mini-game pieces). It carries the kinds the selection's dispatch switches
// on, the references and tuning values of its animations, and the virtual operations the
// dispatch calls; subclasses override the ones that concern them. The base class animates doors
// that slide or swing, movers, rotators, switches and the end-of-chapter lift with tweens of local
// positions and rotations started from timed sequences; an animated item becomes unusable
// (canPickUp) and turns its status light green. The other operations do nothing here. Items have
// no per-frame hooks: an idle item costs nothing per frame.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "player/item_kinds.h"
#include "world/enemy_controller.h"

namespace game {

class Items : public dw::Component {
  DW_COMPONENT(Items, dw::Component)
 public:
  /// Kind of pick-up.
  TypeItem typeItem = TypeItem::NONE;
  /// Kind of door or button.
  TypeButton typeButton = TypeButton::NONE;
  /// What using the item does.
  StatusItem statusItem = StatusItem::NONE;
  /// Axis of the door or mover animation.
  MovePosition movePosition = MovePosition::NONE;
  /// Mini-game step kind.
  GameItem gameItem = GameItem::NONE;
  /// Analytics tag; nothing reads it.
  CheckAnalytics checkAnalytics = CheckAnalytics::NONE;
  /// Speech tag; nothing reads it.
  SpeechItem speechItem = SpeechItem::NONE;
  /// Object hidden when the item is used (a hint arrow, a sign).
  dw::Ref<dw::SceneObject> setAciveObj;
  /// Objects the item switches.
  std::vector<dw::Ref<dw::SceneObject>> setActiveCondition;
  /// Objects shown when a key or the remote control is picked.
  std::vector<dw::Ref<dw::SceneObject>> setActiveConditionTrue;
  /// Monsters stopped when the lift button is used.
  std::vector<dw::Ref<EnemyController>> controlEnemy;
  /// Optional status light; its second material turns green when the item has done its job.
  dw::Ref<dw::MeshRenderer> changeColorElevator;
  /// Main texture of the status light when done.
  dw::TexturePtr textureGreen;
  /// Main texture of the status light when refused.
  dw::TexturePtr textureRed;
  /// The first material of the item's own renderer; the colour games recolour it.
  dw::MaterialPtr material;
  /// The moving parts: one part, or two parts moving in opposite directions.
  std::vector<dw::Ref<dw::Transform>> animMove;
  /// The collider switched off when the item has done its job.
  dw::Ref<dw::BoxCollider> boxCollider;
  /// Tutorial hint arrows.
  dw::Ref<dw::SceneObject> arrowTutorials;
  dw::Ref<dw::SceneObject> arrowTutorialsKey;
  /// The toy door's toy sign.
  dw::Ref<dw::SceneObject> objToys;
  /// The toy door's offer to open it with a rewarded video.
  dw::Ref<dw::SceneObject> adsObjToys;
  /// Optional door animation enabled after a door has slid open.
  dw::Ref<dw::Animator> animatorDoor;
  /// Travel of a move in units, or target yaw of a swing in degrees.
  float distanceMove = 3.284f;
  /// Duration of a move or swing in seconds.
  float timeMove = 1.5f;
  /// Seconds between the door sound and the door movement.
  float delayOpenDoor = 1.0f;
  /// Seconds before the door sound (and the mover sound).
  float delaySoundOpenDoor = 0.5f;
  /// True once the item has done its job; doors then ignore use.
  bool canPickUp = false;
  /// Key number of keys, key doors and readers; toy number of toys; colour record of crayons;
  /// cannon index of rocket launchers.
  int id = 0;
  /// Colours of the chapter-1 colour game.
  std::vector<dw::Color> color;
  /// Colour shown when the colour game is completed.
  dw::Color colorCompleted = dw::Color::White();
  /// Index of the colour-game step.
  int sttMiniGame = 0;
  /// This element of the colour game shows its right colour.
  bool checkMiniGame = false;
  /// Tutorial hand-off marker.
  bool tutorialMap1 = false;
  /// Toy variant of the rewarded door.
  bool haveKey = false;
  /// A key that also plays the scare sound.
  bool keyScareQuillop = false;

  template <class V>
  void Fields(V& v) {
    v("typeItem", typeItem);
    v("typeButton", typeButton);
    v("statusItem", statusItem);
    v("movePosition", movePosition);
    v("gameItem", gameItem);
    v("checkAnalytics", checkAnalytics);
    v("speechItem", speechItem);
    v("setAciveObj", setAciveObj);
    v("setActiveCondition", setActiveCondition);
    v("setActiveConditionTrue", setActiveConditionTrue);
    v("controlEnemy", controlEnemy);
    v("changeColorElevator", changeColorElevator);
    v("textureGreen", textureGreen);
    v("textureRed", textureRed);
    v("material", material);
    v("animMove", animMove);
    v("boxCollider", boxCollider);
    v("arrowTutorials", arrowTutorials);
    v("arrowTutorialsKey", arrowTutorialsKey);
    v("objToys", objToys);
    v("adsObjToys", adsObjToys);
    v("animatorDoor", animatorDoor);
    v("distanceMove", distanceMove);
    v("timeMove", timeMove);
    v("delayOpenDoor", delayOpenDoor);
    v("delaySoundOpenDoor", delaySoundOpenDoor);
    v("canPickUp", canPickUp);
    v("id", id);
    v("color", color);
    v("colorCompleted", colorCompleted);
    v("sttMiniGame", sttMiniGame);
    v("checkMiniGame", checkMiniGame);
    v("tutorialMap1", tutorialMap1);
    v("haveKey", haveKey);
    v("keyScareQuillop", keyScareQuillop);
  }

  /// Before the first frame: material = the first material of the item's own mesh renderer (left
  /// as it is without one). Subclasses with a start step of their own replace it.
  void Start() override;

  // Called by the selection's dispatch on the selected item; none takes an argument.
  virtual void FlickerButton() {}
  /// The door: starts IeMoveDoor.
  virtual void MoveDoor();
  /// The rewarded door's opening: "OpenDoor" at once, then the slide along movePosition with no
  /// completion step; the tag stays.
  virtual void MoveDoorADS();
  /// The mover: slides the first part by +distanceMove along movePosition (MOVEX, MOVEY or
  /// MOVEZ; anything else does nothing at all) with the sequence of MoveP.
  virtual void MoveObj();
  /// The rotator: starts IERotationDo when movePosition is ROTATIONY.
  virtual void RotationObj();
  /// The switch: shows setActiveCondition and turns the light green, disables boxCollider.
  virtual void SetActiveObj();
  virtual void PickUpPencils() {}
  virtual void ReleasePencils() {}
  virtual void ActiveCheckQuantityPencils() {}
  virtual void MoveEvelatorChangeAreaMap1() {}
  virtual void SetActiveButton() {}
  virtual void KeyCardEndGameMap1() {}
  virtual void MiniGameChooseTrueColor() {}
  virtual void ReleaseRocket() {}
  virtual void UpdateAccessoryDrone() {}
  virtual void PickRocket() {}
  virtual void ReleaseTrolley() {}
  virtual void KeyCardEndGameMap2() {}
  /// Hook called when an animation starts.
  virtual void CheckAnalyticsMoveAnim() {}
  virtual void ReleaseEggsBirds() {}
  /// Hook called when the item is picked up.
  virtual void CheckAnalyticsPickUp() {}
  /// Hook called after a key pick-up or a key door.
  virtual void SpeechItemMap() {}
  virtual void MiniGame1Map1() {}
  /// The end-of-chapter lift: nothing while GameController::loseGame. Otherwise the map's monster
  /// stops catching, the light turns green, the stick goes, the player rides the cabin (the
  /// first part) distanceMove down over 4 s from 2 s after use, and on arrival the chapter is
  /// completed (CompleteChapter).
  virtual void MoveElevator();

  /// Starts the mover sequence with offset (x, y, z), added to the first part's local position.
  void MoveP(float x, float y, float z);
  /// Starts IERotationDo without the checks of RotationObj.
  void RotationDo();

 protected:
  /// The door sequence: untags the item, turns the light green and makes it unusable (when it has
  /// parts), waits delaySoundOpenDoor, plays "OpenDoor", waits delayOpenDoor, then slides (MOVEX,
  /// MOVEY, MOVEZ) or swings (ROTATIONY) its parts by distanceMove.
  dw::Routine IeMoveDoor();
  /// Slides a door open: one part to its position - `offset`, then animatorDoor enabled 0.5 s
  /// after it arrives; two parts to - and + `offset`, animatorDoor enabled when the second
  /// arrives. Any other number of parts moves nothing.
  void MoveDo(dw::Vec3 offset);
  /// Swings the first part to local Euler angles (0, `yaw`, 0) in degrees.
  void RotationY(float yaw);
  /// The rewarded door's slide: makes the item unusable, turns the light green, disables
  /// boxCollider and slides as MoveDo without enabling animatorDoor.
  void MoveDoADS(dw::Vec3 offset);
  /// The mover sequence: canPickUp = `canPick`, untags the item, disables boxCollider, turns the
  /// light green, waits delaySoundOpenDoor, then plays "OpenRoad" while the first part slides to
  /// its position + `offset`.
  dw::Routine IeMoveP(dw::Vec3 offset, bool canPick);
  /// The rotator sequence: disables boxCollider, shows setActiveCondition, turns the light green,
  /// makes the item unusable; 1 s later swings the two parts to yaw +distanceMove and
  /// -distanceMove.
  dw::Routine IERotationDo();

 private:
  /// Slides one part by -`offset` or two parts apart; returns the tween of the last part.
  dw::Tween Slide(dw::Vec3 offset);
  /// Two seconds after the lift is used: the HUD's end of game and the lift sound.
  dw::Routine IeElevatorSound();
};

}  // namespace game

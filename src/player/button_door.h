#pragma once
// ButtonDoor: the Items kind for wall buttons, key-card readers and key-coloured doors. It adds
// the chapter-1 crayon scanner, the chapter-1 drone lift, switch buttons that hand a second
// button to the drone, linked mover buttons that light and lock each other, and the closing
// scenes of the chapter-1 and chapter-2 key-card readers. Like Items it has no per-frame hooks:
// everything runs in timed sequences and tweens started by a use.

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "player/items.h"

namespace game {

class ButtonDoor : public Items {
  DW_COMPONENT(ButtonDoor, Items)
 public:
  /// Key colours, indexed by the item's id.
  std::vector<dw::Color> colorButtonDoorKey;
  /// The door's first material, tinted with its key colour.
  dw::MaterialPtr materialButtonDoorKey;
  /// Buttons whose lights turn red when this button is used.
  std::vector<dw::Ref<ButtonDoor>> changeColorObjs;
  /// A button whose light turns green when this button is used.
  dw::Ref<ButtonDoor> changColorObj;
  /// Buttons made usable again when this button is used.
  std::vector<dw::Ref<ButtonDoor>> canPickButton2;
  /// A button made unusable when this button is used.
  dw::Ref<ButtonDoor> canPickButton1;
  /// Tint the door with its key colour before the first frame.
  bool doorKey = false;
  /// Take the renderer's second material as material before the first frame.
  bool buttonMap2 = false;
  /// Using this mover button moves the revive point to spawn group 1.
  bool checkSpawnPlayer = false;
  /// Waypoints of the scanner lamp, in order.
  std::vector<dw::Ref<dw::Transform>> posMoveLamp;
  /// The scanner lamp.
  dw::Ref<dw::SceneObject> lampCheckPencils;
  /// The scanner's display states: 0 scanning, 1 wrong, 2 correct.
  std::vector<dw::Ref<dw::SceneObject>> lampCheckText;
  /// Stops of the drone lift, in order.
  std::vector<dw::Ref<dw::Transform>> posMoveEvelator;
  /// Camera objects of the closing scene: 0 the first shot, 1 the second.
  std::vector<dw::Ref<dw::SceneObject>> camEnd;
  /// Index of the next drone-lift stop.
  int numberMove = 0;
  /// The first-scan speech line has been said.
  bool checkScanner = false;

  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
    v("colorButtonDoorKey", colorButtonDoorKey);
    v("materialButtonDoorKey", materialButtonDoorKey);
    v("changeColorObjs", changeColorObjs);
    v("changColorObj", changColorObj);
    v("canPickButton2", canPickButton2);
    v("canPickButton1", canPickButton1);
    v("doorKey", doorKey);
    v("buttonMap2", buttonMap2);
    v("checkSpawnPlayer", checkSpawnPlayer);
    v("posMoveLamp", posMoveLamp);
    v("lampCheckPencils", lampCheckPencils);
    v("lampCheckText", lampCheckText);
    v("posMoveEvelator", posMoveEvelator);
    v("camEnd", camEnd);
    v("numberMove", numberMove);
    v("checkScanner", checkScanner);
  }

  /// Before the first frame, in place of the Items step: with doorKey the first material of the
  /// own mesh renderer becomes materialButtonDoorKey, coloured (colour and "_EmissionColor") by
  /// colorButtonDoorKey[id]; with buttonMap2 the second material becomes material.
  void Start() override;

  /// Starts IEActiveCheckQuantityPencils.
  void ActiveCheckQuantityPencils() override;
  /// Starts IEMoveEvelatorChangeAreaMap1.
  void MoveEvelatorChangeAreaMap1() override;
  /// Untags the button, shows setActiveConditionTrue, hands setAciveObj to the drone (tagged
  /// "ItemsDrone", its light red with its own textureRed, its colour red) and lights this green.
  void SetActiveButton() override;
  /// Starts IEKeyCardEndGameMap1.
  void KeyCardEndGameMap1() override;
  /// Starts IEKeyCardEndGameMap2.
  void KeyCardEndGameMap2() override;
  /// The Items mover, then: checkSpawnPlayer sets GameController::vtSpawnAgain to 1,
  /// changColorObj lights green and changeColorObjs red (with this button's textures),
  /// canPickButton1 becomes unusable and canPickButton2 usable.
  void MoveObj() override;
  /// The Items door.
  void MoveDoor() override;
  /// The Items rotator.
  void RotationObj() override;
  /// The Items hook (nothing).
  void FlickerButton() override;
  /// The Items hook (nothing).
  void SpeechItemMap() override;
  /// The Items hook (nothing).
  void CheckAnalyticsMoveAnim() override;

 protected:
  /// The crayon scan: needs a key of id; the lamp runs along posMoveLamp (odd legs 2 s with
  /// "ScannerLong", even legs 1 s with "ScannerShort", 0.5 s rests); a complete holder drops the
  /// reward, a holder with crayons missing lights the button red and re-arms it.
  dw::Routine IEActiveCheckQuantityPencils();
  /// The drone lift: 1 s after use the drone rides the cabin to the next stop of posMoveEvelator.
  dw::Routine IEMoveEvelatorChangeAreaMap1();
  /// The chapter-1 closing scene; the chapter ends 18 s after use.
  dw::Routine IEKeyCardEndGameMap1();
  /// The chapter-2 closing scene; the chapter ends 20 s after use.
  dw::Routine IEKeyCardEndGameMap2();

 private:
  /// Shows camera object `index` of camEnd and hides the one before it.
  void ShowCamEnd(size_t index, bool show);
  /// Takes control for a closing scene: the 0.5 s blend and SetCamTargetFalse.
  void TakeControl();
  /// Gives control back, blend time 0, and completes the chapter.
  void EndChapter();
};

}  // namespace game

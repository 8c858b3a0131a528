#pragma once
// The enumerations that describe a usable item: what kind of pick-up it is, what using it does,
// which door or button it is, which mini-game step, how it animates, and two tags carried as
// scene data. The values are fixed: scene files and counters store them as numbers.

#include <cstdint>

namespace game {

/// Kind of pick-up; also the index into GameController::theNumberOfItems.
enum class TypeItem : int32_t {
  NONE = 0,
  KEY = 1,
  PENCILS = 2,
  ROCKET = 3,
  UPDATEDRONE = 4,
  REMOTECONTROL = 5,
  BATTERIES = 6,
  TROLLEY = 7,
};

/// What using the item does.
enum class StatusItem : int32_t {
  NONE = 0,
  PICK = 1,
  ANIM = 2,
  SHOWCONDITION = 3,
  RELEASE = 4,
  GAMECONDITION = 5,
  ITEMFUTILE = 6,
  SETACTIVE = 7,
};

/// Kind of door or button.
enum class TypeButton : int32_t {
  NONE = 0,
  ButtonNotKeyDoor = 1,
  ButtonKeyDoor = 2,
  ButtonMoveObj = 3,
  ButtonElevator = 4,
  ButtonRotation = 5,
  ButtonDoorAds = 6,
  ActiveCheckQuantityPencils = 7,
  MoveEvelatorChangeAreaMap1 = 8,
  SetActiveButton = 9,
  KeyCardEndGameMap1 = 10,
  KeyCardEndGameMap2 = 11,
};

/// Kind of mini-game step.
enum class GameItem : int32_t {
  NONE = 0,
  MINIGAME1MAP1 = 1,
  MiniGameChooseTrueColor = 2,
};

/// How an item animates: the axis of a slide, a mover, or a swing about the vertical axis.
enum class MovePosition : int32_t {
  NONE = 0,
  MOVEX = 1,
  MOVEY = 2,
  MOVEZ = 3,
  MOVEOBJ = 4,
  ROTATIONY = 5,
};

/// Analytics tag of an item (scene data only).
enum class CheckAnalytics : int32_t {
  NONE = 0,
  KEYTUTORIALS = 1,
  CLICKDOORCARD1MAP1 = 2,
  CLICKDOORCARD2MAP1 = 3,
  CLICKDOORCARD3MAP1 = 4,
  CLICKCOLORCARD1MAP1 = 5,
  CLICKDOORBUTTON1MAP1 = 6,
  CLICKHANDMAP1 = 7,
  CLICKREMOTECONTROLMAP1 = 8,
  CLICKARROW1MAP1 = 9,
  CLICKARROW2MAP1 = 10,
  CLICKARROW3MAP1 = 11,
  CLICKDOORCARD1MAP2 = 12,
  CLICKDOORCARD2MAP2 = 13,
  CLICKBUTTONOPENLIGHT1MAP2 = 14,
  CLICKBUTTONOPENLIGHT2MAP2 = 15,
  CLICKBUTTONOPENLIGHT3MAP2 = 16,
};

/// Speech tag of an item (scene data only).
enum class SpeechItem : int32_t {
  NONE = 0,
  SPEECH_herewrittenthattopayattentiontotheelectricwires = 1,
  SPEECH_Hereitisnowbacktothosedoor = 2,
  SPEECH_AKeycardbutitisntlightblue = 3,
};

}  // namespace game

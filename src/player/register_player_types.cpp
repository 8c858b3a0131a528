/*
 * Fills the engine's registries with the player-side enums, component types and named methods. The
 * one public function registers the enums first and then walks through the components, adding a
 * named method after the type that owns it. Enum and method entries pair a handwritten text with a
 * code name, and the compiler checks only the code name. Nothing is derived from the classes or
 * enums themselves, so a new enumerator, component or named method needs its own entry.
 */
#include "player/register_player_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "player/add_force.h"
#include "player/box_speed_player.h"
#include "player/button_door.h"
#include "player/dead_zone.h"
#include "player/egg.h"
#include "player/explosion.h"
#include "player/fixed_touch_field.h"
#include "player/game_joystick.h"
#include "player/item_kinds.h"
#include "player/items.h"
#include "player/key.h"
#include "player/pencils.h"
#include "player/plain_items.h"
#include "player/player_movement.h"
#include "player/rocket.h"
#include "player/rotate_on_drag_smooth.h"
#include "player/selection_manager.h"
#include "player/sensor.h"
#include "player/set_cam_control.h"
#include "player/spawn_again_player.h"
#include "player/trolley.h"
#include "player/turn_move.h"
#include "player/update_drone.h"

namespace game {

namespace {

// Each text is spelled exactly like its enumerator, odd spellings and letter case included.
// Renaming an enumerator stops the build until the right side of its row follows, but the text on
// the left can drift unnoticed, so edit both halves together.
void RegisterItemKinds() {
  // These values also serve as numbers: ItemCounter casts the kind to an index into
  // theNumberOfItems, and the pencil and rocket code hands the same number to the HUD. Reordering
  // the enumerators would select other counters, while this table would still compile because it
  // goes by name.
  dw::RegisterEnum<TypeItem>("TypeItem", {{"NONE", TypeItem::NONE},
                                          {"KEY", TypeItem::KEY},
                                          {"PENCILS", TypeItem::PENCILS},
                                          {"ROCKET", TypeItem::ROCKET},
                                          {"UPDATEDRONE", TypeItem::UPDATEDRONE},
                                          {"REMOTECONTROL", TypeItem::REMOTECONTROL},
                                          {"BATTERIES", TypeItem::BATTERIES},
                                          {"TROLLEY", TypeItem::TROLLEY}});
  // Pencils is one class with both a pick-up and a put-back method, so the type of a component
  // alone does not tell a crayon from its holder; the status does.
  dw::RegisterEnum<StatusItem>("StatusItem", {{"NONE", StatusItem::NONE},
                                              {"PICK", StatusItem::PICK},
                                              {"ANIM", StatusItem::ANIM},
                                              {"SHOWCONDITION", StatusItem::SHOWCONDITION},
                                              {"RELEASE", StatusItem::RELEASE},
                                              {"GAMECONDITION", StatusItem::GAMECONDITION},
                                              {"ITEMFUTILE", StatusItem::ITEMFUTILE},
                                              {"SETACTIVE", StatusItem::SETACTIVE}});
  // The letter case follows the enumerators here too, so this table is mostly mixed case where the
  // two above are all capitals.
  dw::RegisterEnum<TypeButton>("TypeButton",
                               {{"NONE", TypeButton::NONE},
                                {"ButtonNotKeyDoor", TypeButton::ButtonNotKeyDoor},
                                {"ButtonKeyDoor", TypeButton::ButtonKeyDoor},
                                {"ButtonMoveObj", TypeButton::ButtonMoveObj},
                                {"ButtonElevator", TypeButton::ButtonElevator},
                                {"ButtonRotation", TypeButton::ButtonRotation},
                                {"ButtonDoorAds", TypeButton::ButtonDoorAds},
                                {"ActiveCheckQuantityPencils", TypeButton::ActiveCheckQuantityPencils},
                                {"MoveEvelatorChangeAreaMap1", TypeButton::MoveEvelatorChangeAreaMap1},
                                {"SetActiveButton", TypeButton::SetActiveButton},
                                {"KeyCardEndGameMap1", TypeButton::KeyCardEndGameMap1},
                                {"KeyCardEndGameMap2", TypeButton::KeyCardEndGameMap2}});
  dw::RegisterEnum<GameItem>("GameItem", {{"NONE", GameItem::NONE},
                                          {"MINIGAME1MAP1", GameItem::MINIGAME1MAP1},
                                          {"MiniGameChooseTrueColor", GameItem::MiniGameChooseTrueColor}});
  dw::RegisterEnum<MovePosition>("MovePosition", {{"NONE", MovePosition::NONE},
                                                  {"MOVEX", MovePosition::MOVEX},
                                                  {"MOVEY", MovePosition::MOVEY},
                                                  {"MOVEZ", MovePosition::MOVEZ},
                                                  {"MOVEOBJ", MovePosition::MOVEOBJ},
                                                  {"ROTATIONY", MovePosition::ROTATIONY}});
  // Several rows differ by a single digit, such as CLICKDOORCARD1MAP1 and CLICKDOORCARD1MAP2. A
  // text paired with its neighbour's enumerator would still compile, so compare both halves of a
  // row after copying it.
  dw::RegisterEnum<CheckAnalytics>(
      "CheckAnalytics", {{"NONE", CheckAnalytics::NONE},
                         {"KEYTUTORIALS", CheckAnalytics::KEYTUTORIALS},
                         {"CLICKDOORCARD1MAP1", CheckAnalytics::CLICKDOORCARD1MAP1},
                         {"CLICKDOORCARD2MAP1", CheckAnalytics::CLICKDOORCARD2MAP1},
                         {"CLICKDOORCARD3MAP1", CheckAnalytics::CLICKDOORCARD3MAP1},
                         {"CLICKCOLORCARD1MAP1", CheckAnalytics::CLICKCOLORCARD1MAP1},
                         {"CLICKDOORBUTTON1MAP1", CheckAnalytics::CLICKDOORBUTTON1MAP1},
                         {"CLICKHANDMAP1", CheckAnalytics::CLICKHANDMAP1},
                         {"CLICKREMOTECONTROLMAP1", CheckAnalytics::CLICKREMOTECONTROLMAP1},
                         {"CLICKARROW1MAP1", CheckAnalytics::CLICKARROW1MAP1},
                         {"CLICKARROW2MAP1", CheckAnalytics::CLICKARROW2MAP1},
                         {"CLICKARROW3MAP1", CheckAnalytics::CLICKARROW3MAP1},
                         {"CLICKDOORCARD1MAP2", CheckAnalytics::CLICKDOORCARD1MAP2},
                         {"CLICKDOORCARD2MAP2", CheckAnalytics::CLICKDOORCARD2MAP2},
                         {"CLICKBUTTONOPENLIGHT1MAP2", CheckAnalytics::CLICKBUTTONOPENLIGHT1MAP2},
                         {"CLICKBUTTONOPENLIGHT2MAP2", CheckAnalytics::CLICKBUTTONOPENLIGHT2MAP2},
                         {"CLICKBUTTONOPENLIGHT3MAP2", CheckAnalytics::CLICKBUTTONOPENLIGHT3MAP2}});
  // The texts are identifiers, not what the player reads: SpeakLine takes the subtitle and the
  // clip as separate strings.
  dw::RegisterEnum<SpeechItem>(
      "SpeechItem", {{"NONE", SpeechItem::NONE},
                     {"SPEECH_herewrittenthattopayattentiontotheelectricwires",
                      SpeechItem::SPEECH_herewrittenthattopayattentiontotheelectricwires},
                     {"SPEECH_Hereitisnowbacktothosedoor", SpeechItem::SPEECH_Hereitisnowbacktothosedoor},
                     {"SPEECH_AKeycardbutitisntlightblue", SpeechItem::SPEECH_AKeycardbutitisntlightblue}});
}

}  // namespace

// Takes no input and reports no result; its whole effect is on the registries. Keep a type's named
// methods directly below its component line, so that the owner is easy to find.
void RegisterPlayerTypes() {
  RegisterItemKinds();
  dw::RegisterComponent<FixedTouchField>();
  dw::RegisterComponent<GameJoystick>();
  dw::RegisterComponent<SetCamControl>();
  // The text and the member pointer are separate: renaming the method forces a change to the
  // pointer only, and a look-up by the old text keeps working as long as the text is left alone.
  dw::Methods::Add<SetCamControl>("PlayerRotation", &SetCamControl::PlayerRotation);
  dw::Methods::Add<SetCamControl>("SetCamTargetTrue", &SetCamControl::SetCamTargetTrue);
  dw::Methods::Add<SetCamControl>("SetCamTargetFalse", &SetCamControl::SetCamTargetFalse);
  dw::RegisterComponent<PlayerMovement>();
  // Jump tests isGrounded itself, so a call by name in mid-air does nothing, just like one from
  // Update.
  dw::Methods::Add<PlayerMovement>("Jump", &PlayerMovement::Jump);
  dw::RegisterComponent<DeadZone>();
  dw::RegisterComponent<SpawnAgainPlayer>();
  dw::RegisterComponent<BoxSpeedPlayer>();
  dw::RegisterComponent<SelectionManager>();
  dw::Methods::Add<SelectionManager>("Shooting", &SelectionManager::Shooting);
  // Items is a component in its own right as well as a base class. Registering it does not cover
  // Key, Pencils, Rocket or the plain items, because each call names one exact type.
  dw::RegisterComponent<Items>();
  dw::RegisterComponent<ButtonDoor>();
  // The template argument decides the owner, so this method belongs to Items even though the line
  // follows ButtonDoor.
  dw::Methods::Add<Items>("RotationDo", &Items::RotationDo);
  // Key, Pencils and Rocket get no named methods: their entry points, such as PickUpPencils and
  // ReleaseRocket, override virtual methods and can be reached through an Items.
  dw::RegisterComponent<Key>();
  dw::RegisterComponent<Pencils>();
  dw::RegisterComponent<Rocket>();
  dw::RegisterComponent<Egg>();
  dw::Methods::Add<Egg>("ReleaseEggsBirds", &Egg::ReleaseEggsBirds);
  dw::RegisterComponent<Trolley>();
  dw::RegisterComponent<UpdateDrone>();
  // This type and the five after it add no fields to Items. Batteries differs by ignoring
  // MoveDoor, Phone and BowTie by an empty Start, and the remaining three by their type alone,
  // which is why each still has its own line.
  dw::RegisterComponent<Batteries>();
  dw::RegisterComponent<Phone>();
  dw::RegisterComponent<BowTie>();
  dw::RegisterComponent<FeedBird>();
  dw::RegisterComponent<ShowPaper>();
  dw::RegisterComponent<ItemFutileFullMap>();
  dw::RegisterComponent<AddForce>();
  dw::RegisterComponent<Sensor>();
  dw::RegisterComponent<RotateOnDragSmooth>();
  dw::RegisterComponent<Turn_Move>();
  dw::RegisterComponent<Explosion>();
  dw::Methods::Add<Explosion>("Explode", &Explosion::Explode);
}

}  // namespace game

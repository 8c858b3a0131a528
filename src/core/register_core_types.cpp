/*
 * Makes the core types known to the platform by name, so that data and scene bindings can refer to
 * them as text. One function registers records and enums first, then each component followed by
 * the operations that can be called on it by name. It keeps no state of its own; the results live
 * in the platform's registries.
 */
#include "core/register_core_types.h"

#include "core/audio_manager.h"
#include "core/box_audio.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/map.h"
#include "core/map_controller.h"
#include "core/map_records.h"
#include "core/objective_counters.h"
#include "core/save_pos_item.h"
#include "core/sound.h"
#include "platform/core/method_registry.h"
#include "platform/data/registry.h"

namespace game {

// The names are plain text that the compiler cannot compare with the type or method beside them.
// After renaming a method in C++, keep its string, or the bindings that use the old name no longer
// find it.
void RegisterCoreTypes() {
  dw::RegisterRecord<Map>("Map");
  // The element type of TheNumberOfItems::parameter, registered just ahead of the record that
  // holds it.
  dw::RegisterRecord<Parameter>("Parameter");
  dw::RegisterRecord<TheNumberOfItems>("TheNumberOfItems");
  dw::RegisterRecord<NumberKey>("NumberKey");
  dw::RegisterRecord<ItemFutile>("ItemFutile");
  // A different type from ItemFutile above: this one identifies a toy kind by number, the other by
  // name.
  dw::RegisterRecord<SaveItemFutile>("SaveItemFutile");
  dw::RegisterRecord<SpawnAgain>("SpawnAgain");
  dw::RegisterRecord<ItemCondition>("ItemCondition");
  dw::RegisterRecord<Sound>("Sound");
  dw::RegisterEnum<NameSound>("NameSound", {{"NONE", NameSound::NONE}});

  // Ties each enumerator to its text. A new Item value needs an entry here as well as a case in
  // SavePosItem::OnEnable.
  dw::RegisterEnum<Item>(
      "Item", {{"NONE", Item::NONE}, {"REMOTECONTROL", Item::REMOTECONTROL}, {"BATTERIES", Item::BATTERIES}});
  dw::RegisterComponent<SavePosItem>();
  // Scene bindings are the only callers of these three operations, so a search of the C++ code for
  // calls does not show whether they are in use.
  dw::Methods::Add<SavePosItem>("Pos", &SavePosItem::Pos);
  dw::Methods::Add<SavePosItem>("Rot", &SavePosItem::Rot);
  // Takes a bool, unlike Pos and Rot, so a binding to it has to supply the value.
  dw::Methods::Add<SavePosItem>("DisplayAndHide", &SavePosItem::DisplayAndHide);

  dw::RegisterComponent<GameManager>();
  // The same text also names a record above; here it stands for an operation of GameManager.
  dw::Methods::Add<GameManager>("ItemFutile", &GameManager::ItemFutile);
  dw::Methods::Add<GameManager>("UpdateItemFutile", &GameManager::UpdateItemFutile);

  dw::RegisterComponent<GameController>();
  dw::Methods::Add<GameController>("PlayGame", &GameController::PlayGame);
  dw::Methods::Add<GameController>("PlayChapter", &GameController::PlayChapter);
  dw::Methods::Add<GameController>("PlayAgain", &GameController::PlayAgain);
  dw::Methods::Add<GameController>("ChangeDrone", &GameController::ChangeDrone);
  dw::Methods::Add<GameController>("UpdateLevel", &GameController::UpdateLevel);
  dw::Methods::Add<GameController>("UpdateLevelChapter", &GameController::UpdateLevelChapter);
  dw::Methods::Add<GameController>("SetCamPlayer", &GameController::SetCamPlayer);

  dw::RegisterComponent<MapController>();
  // Each of the three resets is an operation of its own, so a binding picks the map by name and
  // not by an argument.
  dw::Methods::Add<MapController>("ResetMap1", &MapController::ResetMap1);
  dw::Methods::Add<MapController>("ResetMap2", &MapController::ResetMap2);
  dw::Methods::Add<MapController>("ResetMap3", &MapController::ResetMap3);
  dw::Methods::Add<MapController>("ChangeColorMap1", &MapController::ChangeColorMap1);
  dw::Methods::Add<MapController>("MovePosition", &MapController::MovePosition);
  dw::Methods::Add<MapController>("MoveRotation", &MapController::MoveRotation);
  dw::Methods::Add<MapController>("MoveElevatorMap1", &MapController::MoveElevatorMap1);

  dw::RegisterComponent<AudioManager>();
  dw::Methods::Add<AudioManager>("PlayOther", &AudioManager::PlayOther);
  dw::Methods::Add<AudioManager>("StopOther", &AudioManager::StopOther);
  dw::Methods::Add<AudioManager>("StopOtherJumpAndMove", &AudioManager::StopOtherJumpAndMove);
  dw::Methods::Add<AudioManager>("PlayOtherSoundSpeech", &AudioManager::PlayOtherSoundSpeech);
  dw::Methods::Add<AudioManager>("StopAllSoundSpeech", &AudioManager::StopAllSoundSpeech);
  dw::Methods::Add<AudioManager>("StopAllSound", &AudioManager::StopAllSound);
  dw::Methods::Add<AudioManager>("Click", &AudioManager::Click);
  dw::Methods::Add<AudioManager>("PlayBackGround", &AudioManager::PlayBackGround);
  dw::Methods::Add<AudioManager>("StopBackGround", &AudioManager::StopBackGround);
  dw::Methods::Add<AudioManager>("PlayBackGroundIngame", &AudioManager::PlayBackGroundIngame);
  dw::Methods::Add<AudioManager>("StopBackGroundIngame", &AudioManager::StopBackGroundIngame);
  dw::Methods::Add<AudioManager>("SettingsMusic", &AudioManager::SettingsMusic);
  dw::Methods::Add<AudioManager>("SettingsSound", &AudioManager::SettingsSound);
  dw::Methods::Add<AudioManager>("PauseBg", &AudioManager::PauseBg);
  dw::Methods::Add<AudioManager>("ContinueBg", &AudioManager::ContinueBg);

  // Registered as a component only; no operations are added for it here.
  dw::RegisterComponent<BoxAudio>();
}

}  // namespace game

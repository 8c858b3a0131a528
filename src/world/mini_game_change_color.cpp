/*
 * Handles presses on two kinds of puzzle object: one steps a material through a colour list, the
 * other enters a digit of a code. Keypad keys share their progress through the map, with the
 * digits in the first mini game's numberCode and the next slot in countMiniGame, so the last digit
 * may come from a different key than the first. The key that completes the code runs the check
 * coroutine, which resets the slot at its end.
 */
#include "world/mini_game_change_color.h"

#include "core/audio_manager.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"

namespace game {

namespace {

constexpr float kCheckPause = 0.5f;
constexpr float kWrongShown = 2.0f;
constexpr float kDoorsAfterPass = 0.5f;

void Play(const char* clip) {
  if (AudioManager::ins) AudioManager::ins->PlayOther(clip);
}

}  // namespace

void MiniGameChangeColor::MiniGame1Map1() {
  if (AudioManager::ins) AudioManager::ins->Click();
  checkMiniGame = false;
  // With maxCount 3, count runs 0, 1, 2 and back to 0. A count outside the colour list leaves the
  // material as it was, though checkMiniGame is still updated.
  count += 1;
  if (count >= maxCount) count = 0;
  if (count == colorEnemy) checkMiniGame = true;
  if (material && count >= 0 && static_cast<size_t>(count) < color.size()) {
    material->SetColor("color", color[static_cast<size_t>(count)]);
    material->SetColor("_EmissionColor", color[static_cast<size_t>(count)]);
  }
}

void MiniGameChangeColor::MiniGameChooseTrueColor() {
  dw::Log("he");
  Play(PreConsts::AUDIO_PressPassword);
  MapController* map = MapController::ins.Get();
  if (!map || map->miniGames.empty()) {
    dw::Log("MiniGameChangeColor {}: no map with a code record", name());
    return;
  }
  std::vector<int>& code = map->miniGames.front().numberCode;
  const int length = static_cast<int>(code.size());
  if (map->countMiniGame >= 0 && map->countMiniGame < length)
    code[static_cast<size_t>(map->countMiniGame)] = id;
  if (map->countMiniGame < length) map->countMiniGame += 1;
  if (map->countMiniGame < length) return;
  // Ids 1, 2, 3 and 4 give "1 2 3 4"; textCode must use the same single spaces to match.
  codecheck.clear();
  for (int i = 0; i < length; ++i) {
    if (i > 0) codecheck += ' ';
    codecheck += std::to_string(code[static_cast<size_t>(i)]);
  }
  // The listed keys go off before the first wait, so that pressing them cannot start a second
  // check. A wrong code brings them back after 2.5 s (0.5 + 2); a right one leaves them off.
  SetKeysEnabled(false);
  StartRoutine(CheckCode(codecheck == textCode));
}

dw::Routine MiniGameChangeColor::CheckCode(bool right) {
  co_await dw::Wait(kCheckPause);
  if (!right) {
    Display("WRONG", dw::Color::Red());
    Play(PreConsts::AUDIO_WrongCheckLamp);
    co_await dw::Wait(kWrongShown);
    SetKeysEnabled(true);
    Display("IMPORT", dw::Color::White());
    if (MapController::ins) MapController::ins->countMiniGame = 0;
    co_return;
  }
  Play(PreConsts::AUDIO_CorrectCheckLamp);
  Display("PASS", dw::Color::Green());
  Play(PreConsts::AUDIO_OPENDOOR);
  if (setAciveObj) setAciveObj->SetActive(true);
  co_await dw::Wait(kDoorsAfterPass);
  if (MapController::ins) {
    MapController::ins->MovePosition(0);
    MapController::ins->countMiniGame = 0;
  }
}

void MiniGameChangeColor::SetKeysEnabled(bool enabled) {
  for (const dw::Ref<dw::SceneObject>& key : setActiveCondition) {
    if (!key) continue;
    if (dw::BoxCollider* box = key->GetComponent<dw::BoxCollider>()) box->SetEnabled(enabled);
  }
}

void MiniGameChangeColor::Display(const char* text, dw::Color colour) {
  if (!textMeshCode) return;
  textMeshCode->text = text;
  textMeshCode->color = colour;
}

}  // namespace game

/*
 * Turns pickups, chapter progress, subtitles, speed boosts and drone commands into changes of the
 * HUD's widgets. Counts are not kept here: they are read from GameController::theNumberOfItems and
 * GameManager::dataItemFutile when a label is written, and the chapter record tells which counter
 * matters. Delayed steps run as routines, which OnDisable cancels, and they look up the chapter or
 * controller again after their wait. Both pickup animations share the one itemFly image through
 * Fly. The index helpers yield null or zero for an index out of range, so an absent singleton or a
 * short list skips the update.
 */
#include "ui/game_play_ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/game_settings.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "player/selection_manager.h"
#include "services/manager_ads.h"
#include "ui/popup_manager.h"

namespace game {

namespace {
constexpr float kReachOnFoot = 10.0f;
constexpr double kConditionDelay = 0.1;
constexpr double kCounterDelay = 2.0;
constexpr double kSuggestLock = 1.0;
constexpr double kSecondLine = 5.3;
constexpr double kBoostTime = 15.0;
constexpr float kBoostFactor = 2.0f;
constexpr float kShakeTime = 0.5f;
constexpr float kShakeStrength = 0.5f;
constexpr float kShakeVibrato = 10.0f;
constexpr float kShakeRandomness = 90.0f;
constexpr float kFlyGrow = 0.5f;
constexpr float kFlyScale = 3.0f;
constexpr float kFlyWait = 1.0f;
constexpr float kFlyItemMove = 0.7f;
constexpr float kFlyToyMove = 0.3f;
constexpr float kFlyShrink = 1.0f;
// Tint of a toy slot with none held; ControlItemFutileFly turns the slot white when a toy lands.
const dw::Color kToyMissing{0.5f, 0.5f, 0.5f, 1.0f};
const char* const kFirstDroneSubtitle = "哈...可以用这架无人机到达高空";
const char* const kFirstDroneVoice = "map1VoiceC5";
const char* const kStep = "Step";
const char* const kBossMusic = "BGMBossMap2";

void SetActive(const dw::Ref<dw::SceneObject>& object, bool value) {
  if (dw::SceneObject* o = object) o->SetActive(value);
}

bool IsActive(const dw::Ref<dw::SceneObject>& object) {
  const dw::SceneObject* o = object;
  return o && o->activeSelf();
}

AudioManager* Audio() { return AudioManager::ins; }

void Click() {
  if (AudioManager* audio = Audio(); audio && audio->sourceClick) audio->Click();
}

void LogEvent(const std::string& name) {
  if (dw::Services* services = dw::Services::Current()) services->analytics().LogEvent(name);
}

/// The chapter record being played, or null when there is none.
const Map* CurrentMap() {
  GameManager* manager = GameManager::ins;
  GameController* controller = GameController::ins;
  if (!manager || !controller) return nullptr;
  // A negative numLevel becomes a huge size_t here, so the one comparison below rejects both ends
  // of the range.
  const auto index = static_cast<size_t>(controller->numLevel);
  return index < manager->map.size() ? &manager->map[index] : nullptr;
}

/// Objective counter `index` of the game controller, or null.
TheNumberOfItems* Counter(int index) {
  // The pointer leads into the controller's vector, so use it at once and don't keep it across a
  // wait or a resize.
  GameController* controller = GameController::ins;
  if (!controller || index < 0 || static_cast<size_t>(index) >= controller->theNumberOfItems.size())
    return nullptr;
  return &controller->theNumberOfItems[static_cast<size_t>(index)];
}

int Held(int index) {
  const TheNumberOfItems* c = Counter(index);
  return c ? c->number : 0;
}

/// Entry `index` of `list`, or null.
dw::SpriteRef Entry(const std::vector<dw::SpriteRef>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

template <class T>
T* At(const std::vector<dw::Ref<T>>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].Get()
                                                                : nullptr;
}

void SetText(const dw::Ref<dw::Text>& text, const std::string& value) {
  if (dw::Text* t = text) t->text = value;
}

/// Rewinds what runs on `target` and shakes its scale, the counters' "changed" cue.
void Shake(dw::Transform* target) {
  if (!target) return;
  // Without the rewind, a second change within the 0.5 s shake would start from a distorted scale
  // and could settle there.
  dw::Tweens::Rewind(target);
  dw::Tweens::ShakeScale(target, kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
}

void SetIcon(const dw::Ref<dw::Image>& image, const dw::SpriteRef& sprite, bool shake) {
  dw::Image* i = image;
  if (!i) return;
  // A null sprite is assigned too, so an unknown item kind clears the old icon. The native size is
  // taken from the sprite, hence SetNativeSize comes after the assignment.
  i->sprite = sprite;
  if (shake) Shake(i->transform());
  i->SetNativeSize();
}

int ToyCount(int toy) {
  GameManager* manager = GameManager::ins;
  if (!manager || toy < 0 || static_cast<size_t>(toy) >= manager->dataItemFutile.size()) return 0;
  return manager->dataItemFutile[static_cast<size_t>(toy)].number;
}

/// The countdown text: "00:0" then the seconds in their shortest form.
std::string Countdown(float time) { return "00:0" + fmt::format("{}", time); }
}  // namespace

// Brings the HUD back to a known state, since the same object is shown for run after run. The
// chapter may not have started yet at this point, so whatever depends on it (the objective
// counter, the level events) is left to routines that wait first.
void GamePlayUI::OnEnable() {
  if (AudioManager* audio = Audio()) {
    if (audio->sourceBackGround) audio->StopBackGround();
    if (audio->sourceBackGroundIngame) audio->PlayBackGroundIngame();
  }
  const bool droneButtons = Prefs::SAVE_DRONECONTROL() > 1;
  SetActive(btnChangeCamDrone, droneButtons);
  SetActive(btnTeleportDrone, droneButtons);
  if (dw::SceneObject* s = selection)
    if (SelectionManager* ray = s->GetComponent<SelectionManager>()) ray->distanceRaycast = kReachOnFoot;
  SetActive(panelNotClick, false);
  SetActive(selection, true);
  if (AudioManager* audio = Audio()) audio->StopOtherJumpAndMove(kStep);
  if (dw::FloatingJoystick* stick = floatingJoystick) {
    stick->SetEnabled(true);
    stick->ResetInput();
    stick->ShowBackground(false);
  }
  SetActive(panelSpeed, false);
  SetActive(adsInGame, false);
  SetActive(panelTextConditions, false);
  SetActive(uIEndGame, false);
  PlayGame();
  ShowConditionRight();
  if (dw::Canvas* c = canvas) c->renderMode = dw::RenderMode::ScreenSpaceOverlay;
  ShowLight();
  // Only a player still on level 0 gets the suggestion; for others the popup is closed in case the
  // scene left it open.
  if (Prefs::LEVEL() != 0) HideShowSuggest();
  else ShowSuggest();
  StartRoutine(IeLevelEvents());
}

dw::Routine GamePlayUI::IeLevelEvents() {
  // The chapter list and the win screens show the HUD before they start the chapter; one frame
  // later every flow has started it, so the events name the chapter being played.
  co_await dw::NextFrame();
  const int numLevel = GameController::ins ? GameController::ins->numLevel : 0;
  const int chapters = GameManager::ins ? static_cast<int>(GameManager::ins->map.size()) : 0;
  const int started = Prefs::LEVEL_START();
  // LEVEL_START holds the next chapter whose first start is still to be logged. With 3 chapters
  // and a stored 0, starting chapter 0 stores 1 and logs START_LEVEL_001, then PLAY_LEVEL_001.
  // Replaying chapter 0 no longer matches the stored 1, so only the PLAY event is logged. With no
  // chapter table the bound is -1 and no START event is sent.
  if (numLevel == started && started <= chapters - 1) {
    Prefs::LEVEL_START(started + 1);
    LogEvent("START_LEVEL_00" + std::to_string(started + 1));
  }
  LogEvent("PLAY_LEVEL_00" + std::to_string(numLevel + 1));
}

void GamePlayUI::OnDisable() {
  // Cancels pending counter updates, second subtitle lines and a running boost, so none of them
  // acts on a hidden HUD or on the next run.
  StopAllRoutines();
  if (AudioManager* audio = Audio()) {
    audio->StopAllSound();
    audio->StopAllSoundSpeech();
    audio->StopOther(kBossMusic);
    // The mute flag outlives the stop, so it is cleared here or the next run's music could stay
    // silent.
    if (dw::AudioSource* music = audio->sourceBackGroundIngame) music->mute = false;
  }
  if (GameController* controller = GameController::ins) {
    if (PlayerMovement* player = controller->playerMovement) dw::Destroy(player->gameObject());
    if (DroneMovement* drone = controller->droneMovement) dw::Destroy(drone->gameObject());
    SetActive(controller->remoteControl, false);
    SetActive(controller->droneControl, false);
    if (dw::ScreenFilter* f = controller->ledScreenFilter) f->SetEnabled(false);
    if (dw::ScreenFilter* f = controller->oldTvScreenFilter) f->SetEnabled(false);
  }
  if (dw::FloatingJoystick* stick = floatingJoystick) {
    stick->ResetInput();
    stick->ShowBackground(false);
  }
}

void GamePlayUI::Update() {
  // A press anywhere closes the suggestion, not just one on its button. The enabled check makes
  // such presses respect the one-second lock of IeShowSuggest.
  if (dw::Input::GetMouseButtonDown(0) && Prefs::LEVEL() == 0) {
    dw::SceneObject* popup = popupTutorials;
    const dw::Button* button = popup ? popup->GetComponentInChildren<dw::Button>(true) : nullptr;
    if (button && button->enabled()) HideShowSuggest();
  }
  if (dw::Input::GetKeyDown(dw::Key::B)) {
    SetActive(btnChangeCamDrone, true);
    SetActive(btnTeleportDrone, true);
  }
  // The desktop actions press the buttons, so they do what a tap would and only when it could.
  if (dw::Actions::GetDown(dw::InputAction::Drone) && IsActive(btnChangeCamDrone)) ChangeDrone();
  if (dw::Actions::GetDown(dw::InputAction::Pause)) PauseGame();
}

void GamePlayUI::ShowSuggest() { StartRoutine(IeShowSuggest()); }

dw::Routine GamePlayUI::IeShowSuggest() {
  // Re-arms HideShowSuggest, which does nothing while this flag is set.
  clickTutorial = false;
  dw::SceneObject* popup = popupTutorials;
  if (!popup) co_return;
  popup->SetActive(true);
  dw::Button* button = popup->GetComponentInChildren<dw::Button>(true);
  // Keeps a tap left over from starting the game from closing the popup before it can be read.
  if (button) button->SetEnabled(false);
  co_await dw::Wait(kSuggestLock);
  if (button) button->SetEnabled(true);
}

void GamePlayUI::HideShowSuggest() {
  if (clickTutorial) return;
  SetActive(popupTutorials, false);
  clickTutorial = true;
}

void GamePlayUI::HideTutorialsMap1() { HideShowSuggest(); }

void GamePlayUI::ShowConditionRight() { StartRoutine(IeShowConditionRight()); }

dw::Routine GamePlayUI::IeShowConditionRight() {
  co_await dw::Wait(kConditionDelay);
  // Read after the wait on purpose: the chapter list shows the HUD before it starts the chapter,
  // so an earlier read could give the previous chapter's record. With no record the counter is
  // hidden.
  const Map* m = CurrentMap();
  SetActive(itemPickUpRight, m && m->condition1 > 0);
}

// Slots with no toy are greyed and their label is left alone; slots with at least one get the
// number and keep their colour.
void GamePlayUI::PlayGame() {
  for (const dw::Ref<dw::SceneObject>& o : UIGame) SetActive(o, true);
  for (int i = 0; i < static_cast<int>(itemFutile.size()); ++i) {
    const int count = ToyCount(i);
    if (count < 1)
      if (dw::Image* slot = At(itemFutile, i)) slot->color = kToyMissing;
    if (count > 0)
      if (dw::Text* label = At(txtItemFutile, i)) label->text = std::to_string(count);
  }
  SetActive(uIEndGame, false);
}

// The icon follows `value`, but the number follows the chapter record. While the first objective
// has a quantityToReach above 0 its count is shown, otherwise the second objective's. With
// quantityToReach 3 and number 1 the label reads 1; with quantityToReach 0 it reads the count held
// for locationItem2.
void GamePlayUI::UpdateItem(int value) {
  SetIcon(imgItemPickupRight, Entry(imgItems, value), true);
  const Map* m = CurrentMap();
  if (!m) return;
  const TheNumberOfItems* first = Counter(m->locationItem);
  const int shown = first && first->quantityToReach > 0 ? first->number : Held(m->locationItem2);
  SetText(textItemPickupRight, std::to_string(shown));
}

void GamePlayUI::UpdateItemRight(int value) { StartRoutine(IeUpdateItemRight(value)); }

dw::Routine GamePlayUI::IeUpdateItemRight(int value) {
  // The 2 s equal the length of a flight in Fly (1 s pause plus 1 s shrink), so a counter updated
  // together with a pickup changes as the icon lands.
  co_await dw::Wait(kCounterDelay);
  UpdateItem(value);
}

void GamePlayUI::UpdateItemRight0s(int value) { StartRoutine(IeUpdateItemRight0s(value)); }

dw::Routine GamePlayUI::IeUpdateItemRight0s(int value) {
  UpdateItem(value);
  co_await dw::Wait(kConditionDelay);
  const Map* m = CurrentMap();
  if (!m) co_return;
  const TheNumberOfItems* first = Counter(m->locationItem);
  // A first objective that needs nothing means UpdateItem has already written the second
  // objective's count, so the icon is switched to match that number.
  if (first && first->quantityToReach == 0)
    SetIcon(imgItemPickupRight, Entry(imgItems, m->locationItem2), true);
}

void GamePlayUI::UpdateKeyRight() { StartRoutine(IeUpdateKeyRight()); }

dw::Routine GamePlayUI::IeUpdateKeyRight() {
  co_await dw::Wait(kCounterDelay);
  SetIcon(imgKeyPickupRight, Entry(imgItems, static_cast<int>(TypeItem::KEY)), false);
  // The number shakes here rather than the icon. The count is read after the wait, so keys picked
  // up meanwhile are included.
  if (dw::Text* number = textKeyPickupRight) Shake(number->transform());
  SetText(textKeyPickupRight, std::to_string(Held(static_cast<int>(TypeItem::KEY))));
}

// Takes the chapter as an argument and always shows the count of locationItem, without
// UpdateItem's switch to the second objective. An index outside the table is logged and leaves the
// counters as they were.
void GamePlayUI::UpdateItemFirst(int value) {
  GameManager* manager = GameManager::ins;
  if (!manager || value < 0 || static_cast<size_t>(value) >= manager->map.size()) {
    dw::Log("GamePlayUI.UpdateItemFirst: chapter {} is not in the chapter table", value);
    return;
  }
  const Map& m = manager->map[static_cast<size_t>(value)];
  SetIcon(imgItemPickupRight, Entry(imgItems, m.locationItem), false);
  SetText(textItemPickupRight, std::to_string(Held(m.locationItem)));
  SetIcon(imgKeyPickupRight, Entry(imgItems, 0), false);
  SetText(textKeyPickupRight, std::to_string(Held(0)));
}

// Changes game state, not just labels: the number of every objective counter, keys included, is
// set to 0, while quantityToReach is kept.
void GamePlayUI::UpdateTextConditionNone() {
  if (GameController* controller = GameController::ins)
    for (TheNumberOfItems& counter : controller->theNumberOfItems) counter.number = 0;
  SetText(textItemPickupRight, "0");
  SetText(textKeyPickupRight, "0");
}

// Runs on one timeline: the icon grows from 0 to scale 3 in the first 0.5 s, rests until 1 s, then
// moves for `moveTime` while shrinking to scale 1, and `landed` runs at 2 s. The move must
// therefore take no more than 1 s to end before `landed`; the callers pass 0.7 and 0.3. With a
// null `target` the icon shrinks in place and still lands; with a null `image` nothing happens and
// `landed` is not called.
void GamePlayUI::Fly(dw::Image* image, const dw::SpriteRef& sprite, dw::Transform* target, float moveTime,
                     std::function<void()> landed) {
  if (!image) return;
  dw::Transform* t = image->transform();
  image->sprite = sprite;
  // Pickups in quick succession reuse the same image, so tweens of the earlier flight must go or
  // both would pull at one transform.
  dw::Tweens::Kill(t);
  image->gameObject()->SetActive(true);
  image->SetNativeSize();
  t->SetLocalScale(dw::Vec3(0.0f));
  t->SetLocalPosition(dw::Vec3(0.0f));
  dw::Tweens::LocalScale(t, kFlyScale, kFlyGrow);
  // Local positions are compared, so the target has to share the icon's parent space for the
  // flight to end on it.
  if (target)
    dw::Tweens::LocalMove(t, target->localPosition(), moveTime).SetDelay(kFlyWait).SetEase(dw::Ease::OutExpo);
  dw::Tweens::LocalScale(t, 1.0f, kFlyShrink).SetDelay(kFlyWait).OnComplete(std::move(landed));
}

void GamePlayUI::ControlItemPickUp(int numItem) {
  const dw::SpriteRef icon = Entry(imgItems, numItem);
  if (dw::Image* picked = itemPickupUI) picked->sprite = icon;
  // Landing only hides the icon; the counters change through UpdateItemRight and UpdateKeyRight,
  // which the caller starts separately.
  dw::Transform* target = numItem == static_cast<int>(TypeItem::KEY) ? flyKey.Get() : flyItem.Get();
  dw::Ref<dw::Image> fly = itemFly;
  Fly(itemFly, icon, target, kFlyItemMove, [fly] {
    if (dw::Image* i = fly) i->gameObject()->SetActive(false);
  });
}

void GamePlayUI::ControlItemFutileFly(int numItem) {
  const dw::SpriteRef icon = Entry(imgItemFutile, numItem);
  if (dw::Image* picked = itemPickupUI) picked->sprite = icon;
  // The callback runs 2 s later, so it holds a reference to check again rather than a bare `this`.
  // The toy count is also read at landing and not at pickup.
  dw::Ref<GamePlayUI> self = this;
  Fly(itemFly, icon, At(posItemFutile, numItem), kFlyToyMove, [self, numItem] {
    GamePlayUI* hud = self;
    if (!hud) return;
    if (dw::Text* label = At(hud->txtItemFutile, numItem)) label->text = std::to_string(ToyCount(numItem));
    if (dw::Image* slot = At(hud->itemFutile, numItem)) slot->color = dw::Color::White();
    if (dw::Image* i = hud->itemFly) i->gameObject()->SetActive(false);
  });
}

void GamePlayUI::UpdateTextSpeech(std::string_view content, std::string_view content2) {
  // Switching off first makes the panel activate afresh even when an earlier line is still
  // showing.
  SetActive(panelTextConditions, false);
  SetActive(panelTextConditions, true);
  ShowSubtitleLine(content);
  // The routine gets its own string because it resumes 5.3 s later, when the characters behind the
  // caller's view may be gone.
  if (!content2.empty()) StartRoutine(IeSecondLine(std::string(content2)));
}

void GamePlayUI::ShowSubtitleLine(std::string_view line) {
  dw::SceneObject* o = textConditions;
  dw::Text* t = o ? o->GetComponent<dw::Text>() : nullptr;
  if (!t) return;
  if (subtitleFontSize_ == 0) subtitleFontSize_ = t->fontSize;
  t->fontSize = std::max(1, static_cast<int>(std::lround(subtitleFontSize_ * GameSettings::SubtitleScale())));
  t->text = GameSettings::Subtitle(line);
}

void GamePlayUI::OnApplicationPause(bool paused) {
  // A desktop window that loses focus pauses the game as the pause button would.
  if (!paused || !GameController::ins || !GameController::ins->inGame) return;
  PopupManager* popups = PopupManager::ins;
  // An open pause popup is left alone, so losing focus while paused does not open it again or
  // repeat the click.
  if (!popups || !popups->pausePopup || popups->pausePopup->gameObject()->activeSelf()) return;
  PauseGame();
}

dw::Routine GamePlayUI::IeSecondLine(std::string content2) {
  co_await dw::Wait(kSecondLine);
  SetActive(panelTextConditions, false);
  SetActive(panelTextConditions, true);
  ShowSubtitleLine(content2);
}

// The text is written even when hiding. A `time` of 4.5 reads 00:04.5.
void GamePlayUI::ShowAdsInGame(bool isShow, float time) {
  SetActive(adsInGame, isShow);
  SetText(txtAdsInGame, Countdown(time));
}

void GamePlayUI::RewardsBoost() {
  Click();
  ManagerAds* ads = ManagerAds::ins;
  // With no ads manager, or with checkNotShowAds set, the boost is granted without a video.
  if (!ads || ads->checkNotShowAds) {
    RunBoost();
    return;
  }
  dw::Ref<GamePlayUI> self = this;
  ads->ShowRewarded([self](bool rewarded) {
    // The answer can arrive after the HUD is gone, and a video that was not rewarded gives
    // nothing.
    if (GamePlayUI* hud = self; hud && rewarded) hud->RunBoost();
  });
}

void GamePlayUI::RunBoost() {
  // The reward may come back while the HUD is hidden, when there is no run to speed up.
  if (!gameObject()->activeInHierarchy()) return;
  // An earlier boost left running would end the new one early: started 10 s apart, it would
  // restore the speed only 5 s into the second.
  if (boost_) StopRoutine(boost_);
  boost_ = StartRoutine(IeBoost());
}

dw::Routine GamePlayUI::IeBoost() {
  SetActive(panelSpeed, true);
  SetActive(btnRewardSpeed, false);
  GameController* controller = GameController::ins;
  // speedPlayer is the base speed and stays untouched; only the player's own speed is doubled.
  // With the 15 that HomeUI sets, the boost gives 30.
  const float normal = controller ? controller->speedPlayer : 0.0f;
  if (controller)
    if (PlayerMovement* player = controller->playerMovement) player->speed = kBoostFactor * normal;
  co_await dw::Wait(kBoostTime);
  // Controller and player are looked up again because either may have been replaced or destroyed
  // during the 15 s.
  if (GameController* c = GameController::ins)
    if (PlayerMovement* player = c->playerMovement) player->speed = c->speedPlayer;
  SetActive(panelSpeed, false);
  SetActive(btnRewardSpeed, true);
}

void GamePlayUI::ChangeDrone() {
  Click();
  if (GameController* controller = GameController::ins) controller->ChangeDrone();
  // The stored flag limits the introduction line and its voice to the first switch ever made.
  if (Prefs::SAVE_FIRSTCHECKDRONE() == 0) {
    UpdateTextSpeech(kFirstDroneSubtitle);
    if (AudioManager* audio = Audio()) audio->PlayOtherSoundSpeech(kFirstDroneVoice);
    Prefs::SAVE_FIRSTCHECKDRONE(1);
  }
  if (IsActive(panelDrone)) SetActive(panelDrone, false);
}

void GamePlayUI::ChangeLocationDron() {
  Click();
  GameController* controller = GameController::ins;
  MapController* map = MapController::ins;
  if (controller && map)
    if (DroneMovement* drone = controller->droneMovement)
      if (dw::Transform* point = At(map->pointSpawnDrone, map->locationTeleport))
        drone->transform()->SetPosition(point->position());
  if (IsActive(panelDrone)) SetActive(panelDrone, false);
}

void GamePlayUI::SetActiveButtonDrone() {
  // Same threshold as in OnEnable, for an upgrade gained in mid-run. Below it the buttons are left
  // as they are, not hidden.
  if (Prefs::SAVE_DRONECONTROL() <= 1) return;
  SetActive(btnChangeCamDrone, true);
  SetActive(btnTeleportDrone, true);
}

void GamePlayUI::PauseGame() {
  Click();
  if (PopupManager* popups = PopupManager::ins) popups->ShowPopup(PopupUI::Pause);
}

void GamePlayUI::Jump() {
  if (GameController* controller = GameController::ins)
    if (PlayerMovement* player = controller->playerMovement) player->Jump();
}

void GamePlayUI::EndGame() {
  for (const dw::Ref<dw::SceneObject>& o : UIGame) SetActive(o, false);
  SetActive(uIEndGame, true);
}

void GamePlayUI::ActiveGamePlay() {
  // True means the main panel is hidden, so from the initial false the first call hides it.
  if (checkActive) {
    SetActive(panelMain, true);
    checkActive = false;
  } else {
    SetActive(panelMain, false);
    checkActive = true;
  }
}

void GamePlayUI::HidePaperMap1() { SetActive(paperMap1, false); }
void GamePlayUI::HideConditionsMap3() { SetActive(conditionsMap3, false); }
// Deactivation leads to OnDisable, so this also ends the run: sounds stop and the player and drone
// are destroyed.
void GamePlayUI::Hide() { gameObject()->SetActive(false); }

}  // namespace game

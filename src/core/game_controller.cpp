/*
 * Carries a chapter from its start through to a revive: the old map is taken out, a new one is
 * created from the chapter table, and the player and the drone are spawned at points read from
 * that map. numLevel and vtSpawnAgain hold what later steps depend on: the opening view, the spawn
 * group and the map reset. PlayGame and PlayChapter check the index against the table first,
 * because the helpers index it unchecked. moveDrone decides which way ChangeDrone switches, and
 * SetControl writes it back. The reward timers run as routines sharing numberMissions,
 * numberConditions and showRewards.
 */
#include "core/game_controller.h"

#include "core/game_manager.h"
#include "core/map_controller.h"
#include "core/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "player/player_movement.h"
#include "player/selection_manager.h"
#include "services/app_open_ad_manager.h"
#include "services/manager_ads.h"
#include "ui/popup_manager.h"
#include "ui/ui_manager.h"
#include "world/drone_movement.h"

namespace game {

namespace {
constexpr dw::Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
constexpr dw::Vec3 kSpawnVelocity{0.0f, -40.0f, 0.0f};
constexpr float kReachOnFoot = 10.0f;
constexpr float kReachDrone = 3.0f;
constexpr double kRewardBoxDelay = 10.0;
}  // namespace

void GameController::Awake() { ins = this; }

// UpdateItemFutile writes back into this controller through GameController::ins, so Awake must
// have set ins before this runs.
void GameController::OnEnable() { GameManager::ins->UpdateItemFutile(); }

void GameController::Start() {
  if (ManagerAds::ins->checkNotShowAds) return;
  ManagerAds::ins->ShowBanner();
  AppOpenAdManager::ins->ShowAppOpenAds();
}

void GameController::DestroyPreviousMap() {
  // Before the first chapter there is no map, and nothing is removed.
  if (MapController* old = mapController) {
    // It leaves the world at once (clean-up included), so the new map never meets it.
    old->gameObject()->SetActive(false);
    dw::Destroy(old->gameObject());
  }
}

void GameController::CreateChapter(int index) {
  const Map& m = GameManager::ins->map[static_cast<size_t>(index)];
  // The map comes first because the positions of the player and the drone are read from its
  // MapController.
  dw::SceneObject* mapObject = dw::Instantiate(*m.mapTemplate, dw::Vec3(0.0f), kIdentity);
  mapController = mapObject->GetComponent<MapController>();
  SpawnPlayer(mapController->spawnPlayer->position());
  SpawnDrone();
}

void GameController::SpawnPlayer(dw::Vec3 position) {
  dw::SceneObject* player = dw::Instantiate(*playerTemplate, position, kIdentity);
  playerMovement = player->GetComponent<PlayerMovement>();
  playerMovement->speed = speedPlayer;
  playerMovement->velocity = kSpawnVelocity;
}

void GameController::SpawnDrone() {
  dw::SceneObject* drone = dw::Instantiate(*droneTemplate, mapController->posDrone->position(), kIdentity);
  droneMovement = drone->GetComponent<DroneMovement>();
}

void GameController::PlayGame() {
  const auto chapters = static_cast<int>(GameManager::ins->map.size());
  if (chapters == 0) {
    dw::Log("PlayGame: the chapter table is empty; nothing to play");
    return;
  }
  int index = Prefs::LEVEL();
  if (index < 0 || index >= chapters) {
    // Clamps to the nearer end of the table: with 3 chapters, a stored 5 plays index 2 and a
    // stored -1 plays index 0. The stored progress itself is not rewritten.
    const int chosen = index < 0 ? 0 : chapters - 1;
    dw::Log("PlayGame: stored chapter {} is not in the table of {}; playing chapter {}", index, chapters,
            chosen);
    index = chosen;
  }
  moveDrone = false;
  inGame = true;
  loseGame = false;
  DestroyPreviousMap();
  // UpdateLevel and SetCamPlayer both read numLevel, so it has to be set before either runs.
  numLevel = index;
  vtSpawnAgain = 0;
  CreateChapter(index);
  UpdateLevel();
  for (TheNumberOfItems& counter : theNumberOfItems) counter.number = 0;
  for (NumberKey& key : numberKeys) key.number = 0;
  for (TheNumberOfItems& counter : theNumberOfItems)
    for (Parameter& p : counter.parameter) p.numberPara = 0;
  if (Prefs::SAVE_REMOTECONTROL() != 0) remoteControl->SetActive(true);
  GameManager::ins->UpdateItemFutile();
  ManagerAds::ins->CheckShowAds(GameManager::ins->map[static_cast<size_t>(index)].showInter);
  if (Prefs::SAVE_DRONECONTROL() == 1) Prefs::SAVE_DRONECONTROL(0);
  // Has to follow CreateChapter, which replaces playerMovement; the direction is set on the new
  // player's camera control.
  SetCamPlayer();
}

void GameController::PlayChapter(int idChapter) {
  const auto chapters = static_cast<int>(GameManager::ins->map.size());
  // The index is rejected before any state changes, so a chapter already running carries on
  // untouched.
  if (idChapter < 0 || idChapter >= chapters) {
    dw::Log("PlayChapter: chapter {} is not in the table of {}; nothing started", idChapter, chapters);
    return;
  }
  moveDrone = false;
  inGame = true;
  loseGame = false;
  DestroyPreviousMap();
  vtSpawnAgain = 0;
  numLevel = idChapter;
  CreateChapter(idChapter);
  UpdateLevelChapter(idChapter);
  for (TheNumberOfItems& counter : theNumberOfItems) counter.number = 0;
  for (NumberKey& key : numberKeys) key.number = 0;
  GameManager::ins->UpdateItemFutile();
  ManagerAds::ins->CheckShowAds(GameManager::ins->map[static_cast<size_t>(idChapter)].showInter);
  SetCamPlayer();
}

void GameController::SetObjectives(const Map& m) {
  // Clears the first counter alone; PlayGame and PlayChapter zero every counter afterwards. If
  // both objectives name the same counter, condition2 is written last and wins.
  TheNumberOfItems& first = theNumberOfItems[static_cast<size_t>(m.locationItem)];
  first.number = 0;
  first.quantityToReach = m.condition1;
  theNumberOfItems[static_cast<size_t>(m.locationItem2)].quantityToReach = m.condition2;
}

void GameController::UpdateLevel() { SetObjectives(GameManager::ins->map[static_cast<size_t>(numLevel)]); }

void GameController::UpdateLevelChapter(int idChapter) {
  SetObjectives(GameManager::ins->map[static_cast<size_t>(idChapter)]);
}

void GameController::SetCamPlayer() {
  float yaw = 0.0f;
  switch (numLevel) {
    case 0: yaw = 0.0f; break;
    case 1: yaw = -90.0f; break;
    case 2: yaw = 90.0f; break;
    // Chapters past the third keep the direction the spawned player already has.
    default: return;
  }
  playerMovement->setCamControl->tempCamTarget = dw::Vec2(0.0f, yaw);
}

void GameController::PlayAgain() {
  moveDrone = false;
  inGame = true;
  loseGame = false;
  // The same map instance is switched back on, not rebuilt, so objects its OnDisable destroyed do
  // not return.
  mapController->gameObject()->SetActive(true);
  const SpawnAgain& group = mapController->spawnAgains[static_cast<size_t>(vtSpawnAgain)];
  const int pick = dw::Random::Range(static_cast<int>(group.pointSpawn.size()));
  SpawnPlayer(group.pointSpawn[static_cast<size_t>(pick)]->position());
  SpawnDrone();
  ManagerAds::ins->CheckShowAds(static_cast<float>(numLevel));
  // Runs after SpawnPlayer because ResetMap3 turns the view of the current playerMovement. Chapter
  // indexes start at 0, so numLevel 2 calls ResetMap3.
  switch (numLevel) {
    case 0: mapController->ResetMap1(); break;
    case 1: mapController->ResetMap2(); break;
    case 2: mapController->ResetMap3(); break;
    default: break;
  }
}

void GameController::ChangeDrone() {
  GamePlayUI* hud = UIManager::ins->gamePlay;
  SelectionManager* selection = hud->selection->GetComponent<SelectionManager>();
  // moveDrone still holds the state before the switch: true means control goes back to the player.
  if (moveDrone) {
    droneControl->SetActive(false);
    // Entering the drone view enables just one filter, chosen by SAVE_CAMUPDATEDRONE. Switching
    // both off here works even if that value has changed since.
    ledScreenFilter->SetEnabled(false);
    oldTvScreenFilter->SetEnabled(false);
    hud->btnTeleportDrone->SetActive(true);
    hud->btnUse->SetActive(true);
    hud->btnJump->SetActive(true);
    hud->btnRewardSpeed->SetActive(true);
    selection->distanceRaycast = kReachOnFoot;
    SetControl(false, true);
  } else {
    droneControl->SetActive(true);
    if (Prefs::SAVE_CAMUPDATEDRONE() != 0) oldTvScreenFilter->SetEnabled(true);
    else ledScreenFilter->SetEnabled(true);
    hud->btnTeleportDrone->SetActive(false);
    hud->btnRewardSpeed->SetActive(false);
    hud->btnUse->SetActive(false);
    hud->btnJump->SetActive(false);
    selection->distanceRaycast = kReachDrone;
    SetControl(true, false);
  }
}

// Applies a whole control state at once. Callers pass opposite flags, so one side moves and owns
// the camera target while the other is frozen. The drone's body and the remote control follow the
// player flag and are hidden during steering. Both playerMovement and droneMovement must already
// be spawned.
void GameController::SetControl(bool drone, bool player) {
  droneControl->SetActive(drone);
  playerMovement->camTarget->SetActive(player);
  playerMovement->canMove = player;
  playerMovement->setCamControl->SetEnabled(player);
  droneMovement->camTarget->SetActive(drone);
  droneMovement->canMove = drone;
  droneMovement->setCamControl->SetEnabled(drone);
  droneMovement->setCamControl->body->gameObject()->SetActive(player);
  remoteControl->SetActive(player);
  moveDrone = drone;
}

void GameController::TimeShowPoupRewards(int numMiss, int numCon) {
  StartRoutine(IeTimeItemRewards(numMiss, numCon));
}

dw::Routine GameController::IeTimeItemRewards(int numMiss, int numCon) {
  numberMissions = numMiss;
  numberConditions = numCon;
  float remaining = timeShowRewards;
  // Counts in whole seconds, so a fraction rounds up: 2.5 goes to 1.5, 0.5 and -0.5, and the popup
  // comes after 3 s. A start value of 0 or less skips the loop and shows nothing.
  while (remaining > 0.0f) {
    co_await dw::Wait(1.0);
    remaining -= 1.0f;
    // showRewards is read just at the end, so a grant at any moment of the countdown suppresses
    // the popup.
    if (remaining <= 0.0f && !showRewards) PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
  }
}

void GameController::TimeShowPoupRewardsBox(int numMiss, int numCon) {
  StartRoutine(IeTimeItemRewardsBox(numMiss, numCon));
}

dw::Routine GameController::IeTimeItemRewardsBox(int numMiss, int numCon) {
  numberMissions = numMiss;
  // This also reaches a reminder countdown still running: it finds the flag false at its end
  // unless a reward sets it again.
  showRewards = false;
  numberConditions = numCon;
  co_await dw::Wait(kRewardBoxDelay);
  PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
}

}  // namespace game

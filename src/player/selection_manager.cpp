/*
 * Casts a ray from the main camera each frame and remembers the tagged object it hits, then turns
 * a use into the effect of that object's item. Control runs from Update through Shooting, which
 * applies the lock-out, to Shoot, which branches on the item's status and hands over to Pick,
 * Animate, SwitchObjects or an operation of the item itself. Counters live in GameController, toy
 * records in GameManager and lasting progress in Prefs, so the HUD has to be refreshed after they
 * change. The two toy door methods must keep the Prefs total, the records and the HUD icons in
 * view together.
 */
#include "player/selection_manager.h"

#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/game_manager.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "core/prefs.h"
#include "core/toy_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/action_map.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/services.h"
#include "player/items.h"
#include "services/manager_ads.h"
#include "ui/game_play_ui.h"
#include "ui/tutorial_controller.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

constexpr const char* kPlayerLayer = "Player";
constexpr double kUseLockOutSeconds = 0.5;
constexpr dw::Color kToyIconEmpty{0.5f, 0.5f, 0.5f, 1.0f};

// One voiced line: Speak sends the subtitle to the HUD and the clip to the audio manager.
struct SpeechLine {
  const char* subtitle;
  const char* clip;
};
constexpr SpeechLine kFirstRocket{"火箭? 我必须再次射击一些怪物 ?", PreConsts::AUDIO_voiceCharacter4};
constexpr SpeechLine kThirdRocket{"越多越好. 看起来它将成为一个硬核怪物 !", PreConsts::AUDIO_voiceCharacter6};
constexpr SpeechLine kDroneUpgrade{"这个道具可以帮助无人机的相机看得更清楚.这很好 !",
                                   PreConsts::AUDIO_voiceCharacter3};
constexpr SpeechLine kRemoteControl{"为遥控器找到 2 块电池", PreConsts::AUDIO_map1VoiceC2};
constexpr SpeechLine kFirstBattery{"最后一个可以开始播放.你在哪里, 小电池 ?", PreConsts::AUDIO_map1VoiceC3};

/// An analytics event sent at most once per installation, with the preference that says it was.
struct OnceEvent {
  const char* name;
  int32_t (*sent)();
  void (*markSent)(int32_t);
};
// Indexed by the toy's item id, so the order matters: id 0 sends the TOY1 event and id 4 the TOY5
// event. Shoot checks the range before it indexes.
constexpr OnceEvent kToyEvents[] = {
    {PreConsts::FB_PICKUP_TOY1_MAP1, [] { return Prefs::FB_PICKUP_TOY1_MAP1(); },
     [](int32_t v) { Prefs::FB_PICKUP_TOY1_MAP1(v); }},
    {PreConsts::FB_PICKUP_TOY2_MAP1, [] { return Prefs::FB_PICKUP_TOY2_MAP1(); },
     [](int32_t v) { Prefs::FB_PICKUP_TOY2_MAP1(v); }},
    {PreConsts::FB_PICKUP_TOY3_MAP1, [] { return Prefs::FB_PICKUP_TOY3_MAP1(); },
     [](int32_t v) { Prefs::FB_PICKUP_TOY3_MAP1(v); }},
    {PreConsts::FB_PICKUP_TOY4_MAP1, [] { return Prefs::FB_PICKUP_TOY4_MAP1(); },
     [](int32_t v) { Prefs::FB_PICKUP_TOY4_MAP1(v); }},
    {PreConsts::FB_PICKUP_TOY5_MAP1, [] { return Prefs::FB_PICKUP_TOY5_MAP1(); },
     [](int32_t v) { Prefs::FB_PICKUP_TOY5_MAP1(v); }},
};
constexpr OnceEvent kKeyTutorialEvent{PreConsts::FB_CLICK_KEY_TUTORIALS,
                                      [] { return Prefs::FB_CLICK_KEY_TUTORIALS(); },
                                      [](int32_t v) { Prefs::FB_CLICK_KEY_TUTORIALS(v); }};

// Any non-zero preference means the event has been sent. It is marked with 1 right after sending,
// so later calls return at the first line.
void SendOnce(const OnceEvent& event) {
  if (event.sent() != 0) return;
  dw::LogLine(event.name);
  dw::Services::Get().analytics().LogEvent(event.name);
  event.markSent(1);
}

// An unset reference counts as inactive, which is why an unset popupUse makes Update drop the
// selection. Only the object's own flag is read.
bool IsActive(const dw::Ref<dw::SceneObject>& object) {
  const dw::SceneObject* o = object.Get();
  return o && o->activeSelf();
}

// Does nothing when the object is unset or already in the wanted state. Update calls this every
// frame, so the check avoids repeated activation calls.
void SetActive(const dw::Ref<dw::SceneObject>& object, bool active) {
  if (dw::SceneObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

void SetAllActive(const std::vector<dw::Ref<dw::SceneObject>>& objects, bool active) {
  for (const auto& o : objects) SetActive(o, active);
}

void Hide(Items& item) { item.gameObject()->SetActive(false); }

void Play(const char* sound) {
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOther(sound);
}

// Null while there is no UI manager or it has no game HUD; callers must test the result.
GamePlayUI* Hud() {
  UIManager* ui = UIManager::ins.Get();
  return ui ? ui->gamePlay.Get() : nullptr;
}

// The two halves are independent: without a HUD the clip still plays, and without audio the
// subtitle still shows.
void Speak(const SpeechLine& line) {
  if (GamePlayUI* hud = Hud()) hud->UpdateTextSpeech(line.subtitle);
  if (AudioManager* audio = AudioManager::ins.Get()) audio->PlayOtherSoundSpeech(line.clip);
}

/// The stick stops and its ring goes, so the player stands still behind a hint.
void StopStick(GamePlayUI& hud) {
  if (dw::FloatingJoystick* stick = hud.floatingJoystick.Get()) {
    stick->ResetInput();
    stick->ShowBackground(false);
  }
}

/// Counter `kind` of GameController::theNumberOfItems, or null (with a log line) when the
/// chapter has no such counter.
int32_t* ItemCounter(int kind, const Items& item) {
  // GameController::ins must be set by the time this runs. The returned pointer points into the
  // vector, so use it at once and do not keep it across anything that may resize the list.
  std::vector<TheNumberOfItems>& counters = GameController::ins->theNumberOfItems;
  if (kind < 0 || static_cast<size_t>(kind) >= counters.size()) {
    dw::Log("SelectionManager: {} needs item counter {}, GameController.theNumberOfItems has {}", item.name(),
            kind, counters.size());
    return nullptr;
  }
  return &counters[static_cast<size_t>(kind)].number;
}

/// The keys held of the item's key id, or null (with a log line) when there is no such counter.
int32_t* KeyCount(const Items& item) {
  std::vector<NumberKey>& keys = GameController::ins->numberKeys;
  if (item.id < 0 || static_cast<size_t>(item.id) >= keys.size()) {
    dw::Log("SelectionManager: {} needs key counter {}, GameController.numberKeys has {}", item.name(),
            item.id, keys.size());
    return nullptr;
  }
  return &keys[static_cast<size_t>(item.id)].number;
}

// A missing counter reads as 0, so a key door with a wrong key id refuses the player as if no key
// were held. Add and Write ignore a missing counter in the same way.
int Read(const int32_t* counter) { return counter ? *counter : 0; }
void Add(int32_t* counter, int delta) {
  if (counter) *counter += delta;
}
void Write(int32_t* counter, int value) {
  if (counter) *counter = value;
}

// Either renderer will do, so flat sprite items can be used as well as meshes.
bool HasRenderer(const dw::SceneObject& object) {
  return object.GetComponent<dw::MeshRenderer>() || object.GetComponent<dw::SpriteRenderer>();
}

/// Shows toy kind i's HUD icon in `color` and its label with the kind's count.
void ShowToySlot(GamePlayUI* hud, size_t i, int number, const dw::Color* color) {
  if (!hud) return;
  // A null color leaves the icon as it is and changes only the label. Both lists are checked
  // separately because they may be shorter than the list of toy kinds.
  if (color && i < hud->itemFutile.size())
    if (dw::Image* icon = hud->itemFutile[i].Get()) icon->color = *color;
  if (i < hud->txtItemFutile.size())
    if (dw::Text* label = hud->txtItemFutile[i].Get()) label->text = std::to_string(number);
}

/// Every toy kind back to none, with grey icons and "0" labels.
void ClearToys(std::vector<SaveItemFutile>& records, GamePlayUI* hud) {
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].number = 0;
    ShowToySlot(hud, i, 0, &kToyIconEmpty);
  }
}

}  // namespace

void SelectionManager::Awake() {
  rayMask_ = dw::LayerMask::DefaultRaycastLayers();
  const int playerLayer = dw::NameToLayer(kPlayerLayer);
  // NameToLayer gives a negative number for an unknown layer, and shifting by that would be
  // undefined. The unsigned 1u keeps the shift valid even for layer 31.
  if (playerLayer >= 0) rayMask_.value &= ~static_cast<int32_t>(1u << playerLayer);
}

void SelectionManager::Update() {
  GameController* game = GameController::ins.Get();
  if (!game || !game->inGame) return;
  // With no selection the next block is skipped, so the button has to be hidden here as well.
  if (!_selection) SetActive(usePlayerBtn, false);
  // While popupUse is inactive a selection lasts one frame: it is dropped here and set again below
  // if the ray still hits the item. While popupUse is active the last selection stays when the
  // camera turns away, until the ray meets another tagged object.
  if (!IsActive(popupUse) && _selection) {
    SetActive(usePlayerBtn, false);
    _selection.Reset();
  }

  dw::RaycastHit hit;
  const dw::Camera* camera = dw::Camera::main();
  if (camera && dw::Physics::Raycast(camera->transform()->position(), camera->transform()->forward(), hit,
                                     distanceRaycast, rayMask_)) {
    dw::SceneObject* hitObject = hit.collider->gameObject();
    if (hitObject->CompareTag(itemsTag)) {
      // Selected by tag alone; whether the object has an Items component is checked again in
      // Shoot.
      _selection = hitObject->transform();
      const Items* item = hitObject->GetComponent<Items>();
      if (item && item->typeItem == TypeItem::REMOTECONTROL && Prefs::TUTORIAL() == 0)
        HoldForRemoteControlTutorial();
      // The button is held back while the drone is steered, but the tutorial call above shows it
      // regardless.
      if (!IsActive(game->droneControl)) SetActive(usePlayerBtn, true);
    }
    // A ray hit within distanceRaycast is enough to use a drone item, with no button press. The
    // ray may rest on it for many frames, so the lock-out in Shooting is what keeps this from
    // firing on each one.
    if (hitObject->CompareTag(droneTag) && IsActive(game->droneControl)) {
      _selection = hitObject->transform();
      Shooting();
    }
  }

  // Comes after the ray so that a press acts on the item found in this same frame.
  if (dw::Input::GetKeyDown(dw::Key::H) || dw::Actions::GetDown(dw::InputAction::Use)) Shooting();
}

// Runs on each frame the ray rests on the remote control while the tutorial preference is 0. The
// drag is zeroed because SetCamControl turns the view by TouchDist every frame, and a leftover
// value would keep it turning. Picking the remote control hides the popup and brings the look pad
// back.
void SelectionManager::HoldForRemoteControlTutorial() {
  if (GamePlayUI* hud = Hud()) {
    SetActive(hud->popupTutorialUse, true);
    StopStick(*hud);
    if (FixedTouchField* look = hud->fixedTouchField.Get()) look->TouchDist = dw::Vec2(0.0f);
  }
  SetActive(lookPad, false);
  SetActive(usePlayerBtn, true);
}

void SelectionManager::Shooting() {
  // A use during the lock-out is dropped, not queued: after a use at 10.0 s, a press at 10.3 s
  // does nothing and one at 10.6 s works.
  if (canDrop) return;
  Shoot();
  // Set even when Shoot found nothing to use, so an empty press starts the lock-out too.
  canDrop = true;
  StartRoutine(IEShooting());
}

dw::Routine SelectionManager::IEShooting() {
  co_await dw::Wait(kUseLockOutSeconds);
  canDrop = false;
}

void SelectionManager::Shoot() {
  dw::Transform* selected = _selection.Get();
  if (!selected) return;
  dw::SceneObject& object = *selected->gameObject();
  Items* item = object.GetComponent<Items>();
  if (!item || !HasRenderer(object)) return;
  switch (item->statusItem) {
    case StatusItem::PICK: Pick(*item); break;
    case StatusItem::ANIM: Animate(*item); break;
    case StatusItem::RELEASE:
      if (item->typeItem == TypeItem::PENCILS) item->ReleasePencils();
      else if (item->typeItem == TypeItem::ROCKET) item->ReleaseRocket();
      else if (item->typeItem == TypeItem::TROLLEY) item->ReleaseTrolley();
      break;
    case StatusItem::GAMECONDITION:
      if (item->gameItem == GameItem::MINIGAME1MAP1) {
        // The item's own step runs whether or not the map has a matching game; the range check
        // guards only the colour change.
        item->MiniGame1Map1();
        MapController* map = GameController::ins->mapController.Get();
        if (map && item->sttMiniGame >= 0 && static_cast<size_t>(item->sttMiniGame) < map->miniGames.size())
          map->ChangeColorMap1(item->sttMiniGame);
        else
          dw::Log("SelectionManager: {} names colour game {}, the current map has no such game", item->name(),
                  item->sttMiniGame);
      } else if (item->gameItem == GameItem::MiniGameChooseTrueColor) {
        item->MiniGameChooseTrueColor();
      }
      break;
    case StatusItem::ITEMFUTILE: {
      Play(PreConsts::AUDIO_COLLECTITEM);
      // Copied before the object is destroyed, because the analytics check further down still
      // needs the id.
      const int toy = item->id;
      GameManager& manager = *GameManager::ins;
      if (toy >= 0 && static_cast<size_t>(toy) < manager.dataItemFutile.size()) manager.ItemFutile(toy);
      else
        dw::Log("SelectionManager: toy {} of {} has no record in GameManager.dataItemFutile", toy,
                item->name());
      dw::Destroy(&object);
      // Only level 0 has these events, and a toy id of 5 or more has no entry in the table, so it
      // sends nothing.
      if (Prefs::LEVEL() == 0 && toy >= 0 && toy < static_cast<int>(std::size(kToyEvents)))
        SendOnce(kToyEvents[toy]);
      SetActive(usePlayerBtn, false);
      break;
    }
    case StatusItem::SETACTIVE: SwitchObjects(*item); break;
    case StatusItem::NONE:
    case StatusItem::SHOWCONDITION: break;
  }
}

void SelectionManager::Pick(Items& item) {
  switch (item.typeItem) {
    case TypeItem::KEY:
      Play(PreConsts::AUDIO_PICKKEY);
      if (item.keyScareQuillop) Play(PreConsts::AUDIO_ScareQuillop);
      PickBookkeeping(item);
      item.SpeechItemMap();
      Hide(item);
      break;
    case TypeItem::PENCILS: item.PickUpPencils(); break;
    case TypeItem::ROCKET: {
      Play(PreConsts::AUDIO_PICKKEY);
      PickBookkeeping(item);
      item.PickRocket();
      // Read after PickBookkeeping has added this rocket, so the first pick-up sees 1 and the
      // third sees 3. Other counts, and a missing counter that reads as 0, stay silent.
      const int rockets = Read(ItemCounter(static_cast<int>(TypeItem::ROCKET), item));
      if (rockets == 1) Speak(kFirstRocket);
      else if (rockets == 3) Speak(kThirdRocket);
      Hide(item);
      break;
    }
    case TypeItem::UPDATEDRONE:
      Play(PreConsts::AUDIO_PICKKEY);
      Speak(kDroneUpgrade);
      item.UpdateAccessoryDrone();
      break;
    case TypeItem::REMOTECONTROL:
      Play(PreConsts::AUDIO_PICKKEY);
      // Undoes what HoldForRemoteControlTutorial set up: the popup goes and the look pad returns.
      if (Prefs::TUTORIAL() == 0) {
        if (GamePlayUI* hud = Hud()) SetActive(hud->popupTutorialUse, false);
        SetActive(lookPad, true);
      }
      SetActive(GameController::ins->remoteControl, true);
      // SAVE_DRONECONTROL is the battery count that the BATTERIES case raises, so taking the
      // remote control starts it at 0.
      Prefs::SAVE_DRONECONTROL(0);
      Prefs::SAVE_REMOTECONTROL(1);
      SetAllActive(item.setActiveConditionTrue, true);
      Hide(item);
      Speak(kRemoteControl);
      break;
    case TypeItem::BATTERIES: {
      Prefs::SAVE_DRONECONTROL(Prefs::SAVE_DRONECONTROL() + 1);
      Play(PreConsts::AUDIO_PICKKEY);
      GamePlayUI* hud = Hud();
      if (hud) hud->SetActiveButtonDrone();
      Hide(item);
      const int batteries = Prefs::SAVE_DRONECONTROL();
      // The first battery brings a voice line and the second opens the drone panel; higher counts
      // add nothing here.
      if (batteries == 1) Speak(kFirstBattery);
      else if (batteries == 2 && hud) SetActive(hud->panelDrone, true);
      break;
    }
    case TypeItem::NONE:
    case TypeItem::TROLLEY: break;
  }
}

// Shared by keys and rockets. The kind's enum value is the index into theNumberOfItems, so
// reordering TypeItem would send pick-ups to other counters. A key raises two counters: the one
// for its kind and the one for its key id.
void SelectionManager::PickBookkeeping(Items& item) {
  const TypeItem vt = item.typeItem;
  item.CheckAnalyticsPickUp();
  Add(ItemCounter(static_cast<int>(vt), item), 1);
  GamePlayUI* hud = Hud();
  if (hud) hud->ControlItemPickUp(static_cast<int>(vt));
  if (vt == TypeItem::KEY) {
    SetActive(item.arrowTutorialsKey, false);
    if (Prefs::TUTORIAL() == 0) {
      Play(PreConsts::AUDIO_PICKKEY);
      if (hud) {
        SetActive(hud->popupTutorialUse, false);
        StopStick(*hud);
      }
      SetActive(usePlayerBtn, false);
      SendOnce(kKeyTutorialEvent);
    }
    SetAllActive(item.setActiveCondition, false);
    SetAllActive(item.setActiveConditionTrue, true);
    // UpdateKeyRight takes no count as an argument, so the counter must be raised before it is
    // called.
    Add(KeyCount(item), 1);
    if (hud) hud->UpdateKeyRight();
  } else {
    SetActive(item.setAciveObj, false);
    if (hud) hud->UpdateItemRight(static_cast<int>(vt));
  }
}

void SelectionManager::Animate(Items& item) {
  switch (item.typeButton) {
    case TypeButton::ButtonNotKeyDoor:
      // Played ahead of the canPickUp check, so the sound is heard even when the door then does
      // nothing.
      Play(PreConsts::AUDIO_OPENDOORNOTKEY);
      if (item.canPickUp) return;
      if (item.objToys) MoveItemCheckToys(item);
      else item.MoveDoor();
      break;
    case TypeButton::ButtonKeyDoor:
      if (item.canPickUp) return;
      // One key of the item's id is enough, and this branch takes none itself, unlike the key case
      // in SwitchObjects.
      if (Read(KeyCount(item)) >= 1) {
        Play(PreConsts::AUDIO_OPENDOORKEY);
        if (item.objToys) {
          MoveItemCheckToys(item);
        } else {
          SetActive(item.arrowTutorialsKey, false);
          SetActive(item.setAciveObj, false);
          item.MoveDoor();
          item.SpeechItemMap();
        }
      } else {
        Play(PreConsts::AUDIO_NOTOPENDOORKEY);
        // Without a key the player gets the refusal sound and the item's adsObjToys object is
        // shown.
        SetActive(item.adsObjToys, true);
      }
      break;
    case TypeButton::ButtonMoveObj: item.MoveObj(); break;
    case TypeButton::ButtonElevator:
      Play(PreConsts::AUDIO_OPENDOORNOTKEY);
      item.MoveElevator();
      // Turns off path finding and following for the monsters listed on the elevator, so neither
      // component keeps steering them once it moves. Unset entries are skipped.
      for (const dw::Ref<EnemyController>& ref : item.controlEnemy) {
        EnemyController* monster = ref.Get();
        if (!monster) continue;
        if (dw::PathAgent* agent = monster->agent.Get()) agent->SetEnabled(false);
        if (dw::DestinationFollower* follower = monster->follower.Get()) follower->SetEnabled(false);
      }
      SetActive(item.setAciveObj, false);
      break;
    case TypeButton::ButtonRotation:
      item.RotationObj();
      Play(PreConsts::AUDIO_OPENDOORNOTKEY);
      break;
    case TypeButton::ButtonDoorAds:
      // With this flag set the reward is granted at once and no video is requested.
      if (ManagerAds::ins->checkNotShowAds) {
        ShowRewardsDoor(item);
      } else {
        // The answer may come after the door or the HUD is gone; then it grants nothing.
        ManagerAds::ins->ShowRewarded(
            [self = dw::Ref<SelectionManager>(this), door = dw::Ref<Items>(&item)](bool watched) {
              SelectionManager* selection = self.Get();
              Items* target = door.Get();
              if (watched && selection && target) selection->ShowRewardsDoor(*target);
            });
      }
      break;
    default: break;
  }
}

void SelectionManager::SwitchObjects(Items& item) {
  switch (item.typeButton) {
    case TypeButton::ButtonKeyDoor: {
      int32_t* keys = KeyCount(item);
      if (Read(keys) >= 1) {
        // One use lowers both counter 0 and the counter of this key id, so 2 keys become 1 in
        // each. The HUD refresh follows the change.
        Add(ItemCounter(0, item), -1);
        Add(keys, -1);
        item.SetActiveObj();
        if (GamePlayUI* hud = Hud()) hud->UpdateKeyRight();
        Play(PreConsts::AUDIO_OPENDOORKEY);
      } else {
        Play(PreConsts::AUDIO_NOTOPENDOORKEY);
      }
      break;
    }
    case TypeButton::ActiveCheckQuantityPencils: item.ActiveCheckQuantityPencils(); break;
    case TypeButton::MoveEvelatorChangeAreaMap1:
      Play(PreConsts::AUDIO_OPENDOORNOTKEY);
      item.MoveEvelatorChangeAreaMap1();
      break;
    case TypeButton::SetActiveButton:
      Play(PreConsts::AUDIO_OPENDOORNOTKEY);
      item.SetActiveButton();
      break;
    case TypeButton::KeyCardEndGameMap1: item.KeyCardEndGameMap1(); break;
    case TypeButton::KeyCardEndGameMap2: item.KeyCardEndGameMap2(); break;
    default: break;
  }
}

void SelectionManager::MoveItemCheckToys(Items& item) {
  MapController* map = GameController::ins->mapController.Get();
  if (!map) {
    dw::Log("SelectionManager: the toy door {} has no current map to take toysMax from", item.name());
    return;
  }
  const int toysMax = map->toysMax;
  // The saved total decides whether the door opens; the records per kind are only spent
  // afterwards.
  if (Prefs::SAVE_TOYS() < toysMax) {
    SetActive(item.adsObjToys, true);
    return;
  }
  SetActive(item.objToys, false);
  Prefs::SAVE_TOYS(Prefs::SAVE_TOYS() - toysMax);
  item.MoveDoor();

  std::vector<SaveItemFutile>& records = GameManager::ins->dataItemFutile;
  int taken = 0;
  // With toysMax 5 and records of 3, 1 and 2, the door takes 2, 1 and 2 and leaves 1, 0 and 0. The
  // second and third icons then turn grey.
  for (SaveItemFutile& record : records) {
    // At most two of each kind, so the door takes a spread of toys rather than one kind's all.
    for (int i = 0; i < 2 && taken < toysMax; ++i) {
      if (record.number < 1) break;
      --record.number;
      ++taken;
    }
    if (taken >= toysMax) break;
  }
  GamePlayUI* hud = Hud();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].number <= 0) ShowToySlot(hud, i, records[i].number, &kToyIconEmpty);
}

void SelectionManager::ShowRewardsDoor(Items& item) {
  // Tested again here because a video's answer arrives later, when the item may already have been
  // used.
  if (item.canPickUp) return;
  GameController& game = *GameController::ins;
  GamePlayUI* hud = Hud();
  if (item.objToys) {
    std::vector<SaveItemFutile>& records = GameManager::ins->dataItemFutile;
    // A toy door opens at once if it needs no key or if counter 0 holds at least one. Otherwise
    // the reward is a set of toys and the door stays shut.
    if (!item.haveKey || Read(ItemCounter(0, item)) >= 1) {
      item.MoveDoor();
      ClearToys(records, hud);
      Prefs::SAVE_TOYS(0);
      SetActive(item.objToys, false);
      Hide(item);
      return;
    }
    MapController* map = game.mapController.Get();
    // Without a current map this is 0, so the loop below grants nothing and the saved total
    // becomes 0.
    const int toysMax = map ? map->toysMax : 0;
    // Cleared first so that the grant replaces the toys held instead of adding to them.
    ClearToys(records, hud);
    int granted = 0;
    // Fills at most two of each kind in record order: toysMax 5 over four kinds gives 2, 2, 1 and
    // 0.
    for (SaveItemFutile& record : records) {
      for (int i = 0; i < 2 && granted < toysMax; ++i) {
        ++record.number;
        ++granted;
      }
    }
    Prefs::SAVE_TOYS(toysMax);
    for (size_t i = 0; i < records.size(); ++i) {
      const dw::Color white = dw::Color::White();
      // A kind that received nothing passes null and keeps the grey that ClearToys gave it.
      ShowToySlot(hud, i, records[i].number, records[i].number >= 1 ? &white : nullptr);
    }
    if (map && map->toys) SetToyCounterText(*map->toys, ToyCounterText(Prefs::SAVE_TOYS(), toysMax));
    Hide(item);
    return;
  }

  if (item.tutorialMap1) {
    if (TutorialController* tutorial = TutorialController::ins.Get()) tutorial->vtTutorial = 3;
    // Passes the tutorial flag on to the item on the arrow object, if it has one.
    if (dw::SceneObject* arrow = item.arrowTutorials.Get())
      if (Items* arrowItem = arrow->GetComponent<Items>()) arrowItem->tutorialMap1 = true;
  }
  SetAllActive(item.setActiveCondition, false);
  game.showRewards = true;
  if (hud) hud->UpdateTextConditionNone();
  Write(ItemCounter(0, item), 0);
  Write(KeyCount(item), 0);
  item.MoveDoorADS();
  Hide(item);
}

}  // namespace game

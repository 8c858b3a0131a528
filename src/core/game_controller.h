#pragma once
// GameController: starts chapters (PlayGame from the stored progress, PlayChapter by choice),
// revives the player after a loss (PlayAgain), hands control between player and drone
// (ChangeDrone), runs the reward-offer timers, and holds the objective counters and the play
// flags the rest of the game reads.

#include <vector>

#include "core/map_controller.h"
#include "core/objective_counters.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/render/camera_blender.h"
#include "platform/render/screen_filter.h"
#include "platform/render/virtual_camera.h"
#include "player/player_movement.h"
#include "world/drone_movement.h"

namespace game {

struct Map;

class GameController : public dw::Component {
  DW_COMPONENT(GameController, dw::Component)
 public:
  /// The game controller of the scene, set on creation.
  static inline dw::Ref<GameController> ins;

  /// Objective counters, one per item kind; index = item kind value.
  std::vector<TheNumberOfItems> theNumberOfItems;
  /// Keys held per key id.
  std::vector<NumberKey> numberKeys;
  /// Copy of the toy counts of GameManager::dataItemFutile.
  std::vector<ItemFutile> itemFutiles;
  dw::TemplateRef playerTemplate;
  dw::TemplateRef droneTemplate;
  /// The current player; replaced at every spawn.
  dw::Ref<PlayerMovement> playerMovement;
  /// The current drone; replaced at every spawn.
  dw::Ref<DroneMovement> droneMovement;
  /// The current map.
  dw::Ref<MapController> mapController;
  /// The drone-control view; active exactly while the drone is steered.
  dw::Ref<dw::SceneObject> droneControl;
  /// The remote control held in the player's view.
  dw::Ref<dw::SceneObject> remoteControl;
  dw::Ref<dw::CameraBlender> cameraBlender;
  /// Drone view look before the drone camera upgrade.
  dw::Ref<dw::ScreenFilter> ledScreenFilter;
  /// Drone view look after the upgrade.
  dw::Ref<dw::ScreenFilter> oldTvScreenFilter;
  /// Walking speed given to every spawned player.
  float speedPlayer = 0.0f;
  /// Seconds of the reward reminder countdown.
  float timeShowRewards = 30.0f;
  /// Index of the chapter being played.
  int numLevel = 0;
  /// Mission index read by the item-reward popup.
  int numberMissions = 0;
  /// Reward-condition index read by the item-reward popup.
  int numberConditions = 0;
  /// Index of the revive spawn group reached.
  int vtSpawnAgain = 0;
  /// A chapter is being played.
  bool inGame = false;
  /// The player has been caught.
  bool loseGame = false;
  /// The current reward has been granted; suppresses the reward reminder.
  bool showRewards = false;
  /// The drone is being steered.
  bool moveDrone = false;

  template <class V>
  void Fields(V& v) {
    v("theNumberOfItems", theNumberOfItems);
    v("numberKeys", numberKeys);
    v("itemFutiles", itemFutiles);
    v("playerTemplate", playerTemplate);
    v("droneTemplate", droneTemplate);
    v("playerMovement", playerMovement);
    v("droneMovement", droneMovement);
    v("mapController", mapController);
    v("droneControl", droneControl);
    v("remoteControl", remoteControl);
    v("cameraBlender", cameraBlender);
    v("ledScreenFilter", ledScreenFilter);
    v("oldTvScreenFilter", oldTvScreenFilter);
    v("speedPlayer", speedPlayer);
    v("timeShowRewards", timeShowRewards);
    v("numLevel", numLevel);
    v("numberMissions", numberMissions);
    v("numberConditions", numberConditions);
    v("vtSpawnAgain", vtSpawnAgain);
    v("inGame", inGame);
    v("loseGame", loseGame);
    v("showRewards", showRewards);
    v("moveDrone", moveDrone);
  }

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  /// Starts the chapter stored as progress (Prefs::LEVEL). A stored index past the chapter
  /// table (only the debug key gets there) plays the last chapter and logs a line.
  void PlayGame();
  /// Starts chapter `idChapter`, keeping the pencil-colour sub-counts. An index outside the
  /// chapter table logs a line and starts nothing.
  void PlayChapter(int idChapter);
  /// Revives the player on the reactivated map at a random point of spawn group vtSpawnAgain;
  /// counters are kept.
  void PlayAgain();
  /// Switches control from the player to the drone, or back.
  void ChangeDrone();
  /// After timeShowRewards seconds, offers the item reward again unless it was granted.
  void TimeShowPoupRewards(int numMiss, int numCon);
  /// After 10 s, offers the item reward whatever happened meanwhile.
  void TimeShowPoupRewardsBox(int numMiss, int numCon);
  /// Sets the objective counters of the stored chapter.
  void UpdateLevel();
  /// Sets the objective counters of chapter `idChapter`.
  void UpdateLevelChapter(int idChapter);
  /// Turns the player's view to the chapter's opening direction.
  void SetCamPlayer();

 private:
  void DestroyPreviousMap();
  /// Creates chapter `index`'s map, then the player and the drone at its points.
  void CreateChapter(int index);
  void SpawnPlayer(dw::Vec3 position);
  void SpawnDrone();
  void SetObjectives(const Map& m);
  void SetControl(bool drone, bool player);
  dw::Routine IeTimeItemRewards(int numMiss, int numCon);
  dw::Routine IeTimeItemRewardsBox(int numMiss, int numCon);
};

}  // namespace game

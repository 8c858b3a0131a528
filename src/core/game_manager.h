#pragma once
// GameManager: the chapter table, the toy counts held since the application started, the frame
// rate, and two debug keys (K raises the unlocked chapter, C logs the version).

#include <vector>

#include "core/map.h"
#include "core/objective_counters.h"
#include "platform/core/component.h"

namespace game {

class GameManager : public dw::Component {
  DW_COMPONENT(GameManager, dw::Component)
 public:
  /// The game manager of the scene, set on creation.
  static inline dw::Ref<GameManager> ins;

  /// The chapter table; index = chapter index.
  std::vector<Map> map;
  /// Toys held per toy kind; index = toy id.
  std::vector<SaveItemFutile> dataItemFutile;

  template <class V>
  void Fields(V& v) {
    v("map", map);
    v("dataItemFutile", dataItemFutile);
  }

  void Awake() override;
  void Start() override;
  void Update() override;

  /// A collectible toy with id `number` was picked up: counts it, hands it to the HUD
  /// (GamePlayUI::ControlItemFutileFly) and rewrites the map's toy counter while the total is
  /// below the map's toysMax.
  void ItemFutile(int number);
  /// Copies the toy counts into GameController::itemFutiles.
  void UpdateItemFutile();
};

}  // namespace game

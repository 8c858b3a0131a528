#pragma once
// GamePlayUI: the in-game HUD, shown while a chapter is played. Other screens and the game reach
// it as UIManager::ins->gamePlay. Showing it starts the in-game music, resets the controls and
// logs the level events one frame later (every flow has started its chapter by then); hiding it
// stops every sound and destroys the player and the drone. The desktop actions Drone and Pause
// press its drone and pause buttons; Use and Jump are read by the player's own components.
// References the scene leaves empty are skipped.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "player/fixed_touch_field.h"
#include "ui/ui_control.h"

namespace game {

class GamePlayUI : public UIControl {
  DW_COMPONENT(GamePlayUI, UIControl)
 public:
  /// Carries the interaction raycaster.
  dw::Ref<dw::SceneObject> selection;
  /// The in-game widgets.
  std::vector<dw::Ref<dw::SceneObject>> UIGame;
  /// One slot per collectible toy kind, index = toy id.
  std::vector<dw::Ref<dw::Image>> itemFutile;
  /// Icon per item kind, index = item kind value.
  std::vector<dw::SpriteRef> imgItems;
  /// Icon per toy kind.
  std::vector<dw::SpriteRef> imgItemFutile;
  /// Count per toy slot.
  std::vector<dw::Ref<dw::Text>> txtItemFutile;
  /// Fly target per toy slot.
  std::vector<dw::Ref<dw::Transform>> posItemFutile;
  /// The movement stick.
  dw::Ref<dw::FloatingJoystick> floatingJoystick;
  dw::Ref<dw::SceneObject> btnChangeCamDrone;
  dw::Ref<dw::SceneObject> btnTeleportDrone;
  dw::Ref<dw::SceneObject> btnUse;
  /// The objective item counter at the right edge.
  dw::Ref<dw::SceneObject> itemPickUpRight;
  /// Chapter-1 paper note overlay.
  dw::Ref<dw::SceneObject> paperMap1;
  /// Subtitle panel.
  dw::Ref<dw::SceneObject> panelTextConditions;
  /// Chapter-3 objectives overlay.
  dw::Ref<dw::SceneObject> conditionsMap3;
  /// End-of-chapter overlay.
  dw::Ref<dw::SceneObject> uIEndGame;
  /// Interstitial countdown panel.
  dw::Ref<dw::SceneObject> adsInGame;
  /// The first chapter's suggestion popup (carries a button).
  dw::Ref<dw::SceneObject> popupTutorials;
  /// The "use" tutorial hint.
  dw::Ref<dw::SceneObject> popupTutorialUse;
  /// Speed boost indicator.
  dw::Ref<dw::SceneObject> panelSpeed;
  /// Speed boost button (rewarded video).
  dw::Ref<dw::SceneObject> btnRewardSpeed;
  dw::Ref<dw::SceneObject> btnJump;
  /// Input blocker.
  dw::Ref<dw::SceneObject> panelNotClick;
  /// Drone-ready hint.
  dw::Ref<dw::SceneObject> panelDrone;
  /// Fly targets of keys, of other items and of the drone camera upgrade.
  dw::Ref<dw::Transform> flyKey;
  dw::Ref<dw::Transform> flyItem;
  dw::Ref<dw::Transform> flyUpdateDrone;
  /// Icon of the item just picked up.
  dw::Ref<dw::Image> itemPickupUI;
  /// Key counter icon.
  dw::Ref<dw::Image> imgKeyPickupRight;
  /// The icon that flies to its slot.
  dw::Ref<dw::Image> itemFly;
  /// Objective counter icon.
  dw::Ref<dw::Image> imgItemPickupRight;
  /// The subtitle text (an object carrying a text).
  dw::Ref<dw::SceneObject> textConditions;
  /// Objective counter number.
  dw::Ref<dw::Text> textItemPickupRight;
  /// Key counter number.
  dw::Ref<dw::Text> textKeyPickupRight;
  /// Interstitial countdown text.
  dw::Ref<dw::Text> txtAdsInGame;
  /// The look touch area.
  dw::Ref<FixedTouchField> fixedTouchField;
  /// The main HUD panel.
  dw::Ref<dw::SceneObject> panelMain;
  /// The suggestion popup has been closed.
  bool clickTutorial = false;
  /// State of the ActiveGamePlay toggle.
  bool checkActive = false;

  template <class V>
  void Fields(V& v) {
    UIControl::Fields(v);
    v("selection", selection);
    v("UIGame", UIGame);
    v("itemFutile", itemFutile);
    v("imgItems", imgItems);
    v("imgItemFutile", imgItemFutile);
    v("txtItemFutile", txtItemFutile);
    v("posItemFutile", posItemFutile);
    v("floatingJoystick", floatingJoystick);
    v("btnChangeCamDrone", btnChangeCamDrone);
    v("btnTeleportDrone", btnTeleportDrone);
    v("btnUse", btnUse);
    v("itemPickUpRight", itemPickUpRight);
    v("paperMap1", paperMap1);
    v("panelTextConditions", panelTextConditions);
    v("conditionsMap3", conditionsMap3);
    v("uIEndGame", uIEndGame);
    v("adsInGame", adsInGame);
    v("popupTutorials", popupTutorials);
    v("popupTutorialUse", popupTutorialUse);
    v("panelSpeed", panelSpeed);
    v("btnRewardSpeed", btnRewardSpeed);
    v("btnJump", btnJump);
    v("panelNotClick", panelNotClick);
    v("panelDrone", panelDrone);
    v("flyKey", flyKey);
    v("flyItem", flyItem);
    v("flyUpdateDrone", flyUpdateDrone);
    v("itemPickupUI", itemPickupUI);
    v("imgKeyPickupRight", imgKeyPickupRight);
    v("itemFly", itemFly);
    v("imgItemPickupRight", imgItemPickupRight);
    v("textConditions", textConditions);
    v("textItemPickupRight", textItemPickupRight);
    v("textKeyPickupRight", textKeyPickupRight);
    v("txtAdsInGame", txtAdsInGame);
    v("fixedTouchField", fixedTouchField);
    v("panelMain", panelMain);
    v("clickTutorial", clickTutorial);
    v("checkActive", checkActive);
  }

  // Bound to HUD controls in the scene.
  /// The pause button.
  void PauseGame();
  /// The jump button.
  void Jump();
  /// The speed boost button (a rewarded video).
  void RewardsBoost();
  /// The drone switch button.
  void ChangeDrone();
  /// The drone teleport button.
  void ChangeLocationDron();
  /// The close button of the first chapter's suggestion popup.
  void HideTutorialsMap1();
  /// The toggle of the main HUD panel.
  void ActiveGamePlay();
  void HidePaperMap1();
  void HideConditionsMap3();
  /// Hides the HUD.
  void Hide();

  // Called by other screens and by the game.
  /// The objective and key counters for chapter index `value`.
  void UpdateItemFirst(int value);
  /// The objective counter for item kind `value`, delayed.
  void UpdateItemRight(int value);
  /// The objective counter for item kind `value`, at once.
  void UpdateItemRight0s(int value);
  /// The key counter, delayed.
  void UpdateKeyRight();
  /// An item of kind `numItem` was picked up.
  void ControlItemPickUp(int numItem);
  /// Toy `numItem` was picked up (GameManager::ItemFutile calls it).
  void ControlItemFutileFly(int numItem);
  /// Clears the objective counters.
  void UpdateTextConditionNone();
  /// The drone can be controlled from now on.
  void SetActiveButtonDrone();
  /// Subtitle `content`, followed 5.3 s later by a second line `content2` unless it is empty.
  void UpdateTextSpeech(std::string_view content, std::string_view content2 = {});
  /// The interstitial countdown, shown or hidden, with `time` seconds left.
  void ShowAdsInGame(bool isShow, float time);
  /// The chapter has ended.
  void EndGame();
  /// A run starts: the widgets show and the toy slots show the toys held.
  void PlayGame();
  /// Offers the first chapter's suggestion popup; its button wakes after one second.
  void ShowSuggest();
  /// Closes the suggestion popup unless it was closed already.
  void HideShowSuggest();
  /// Shows the objective counter after 0.1 s when the chapter has a first objective.
  void ShowConditionRight();
  /// Shows item kind `value`'s icon and the held count of the chapter's objective at once.
  void UpdateItem(int value);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Losing focus during play opens the pause popup (when it is not open already).
  void OnApplicationPause(bool paused) override;

 private:
  /// Writes `line` into the subtitle label in the chosen language and size.
  void ShowSubtitleLine(std::string_view line);
  dw::Routine IeShowSuggest();
  dw::Routine IeShowConditionRight();
  dw::Routine IeLevelEvents();
  dw::Routine IeUpdateItemRight(int value);
  dw::Routine IeUpdateItemRight0s(int value);
  dw::Routine IeUpdateKeyRight();
  dw::Routine IeSecondLine(std::string content2);
  dw::Routine IeBoost();
  void RunBoost();
  /// Puts `image` on its way from the screen centre to `target`; `landed` runs at the end.
  void Fly(dw::Image* image, const dw::SpriteRef& sprite, dw::Transform* target, float moveTime,
           std::function<void()> landed);
  dw::Routine boost_;
  /// The subtitle label's authored font size, read on the first line shown.
  int subtitleFontSize_ = 0;
};

}  // namespace game

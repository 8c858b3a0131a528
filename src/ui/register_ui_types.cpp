/*
 * Tells the engine which UI types exist and which of their methods can be called by name.
 * RegisterUiTypes runs four groups in turn, enums, managers, menus and popups, and then adds the
 * HUD icons. It has to run before a scene that uses these names is loaded. Each method entry pairs
 * a text name with a member pointer: the compiler checks the pointer, but nothing here checks the
 * text against scene files.
 */
#include "ui/register_ui_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "ui/anim_rewards.h"
#include "ui/choose_chapter.h"
#include "ui/game_play_ui.h"
#include "ui/home_ui.h"
#include "ui/hud_icons.h"
#include "ui/intro_ui.h"
#include "ui/item_rewards_popup.h"
#include "ui/loading_manager.h"
#include "ui/lose_ui.h"
#include "ui/pause_popup.h"
#include "ui/popup_manager.h"
#include "ui/quit_game_popup.h"
#include "ui/settings_popup.h"
#include "ui/tutorial_controller.h"
#include "ui/tutorials_ui.h"
#include "ui/typewritter_effect_new.h"
#include "ui/ui_control.h"
#include "ui/ui_manager.h"
#include "ui/win_full_chapter_ui.h"
#include "ui/win_ui.h"

namespace game {

namespace {

// Pairs the text of each enum value with the value itself. A value added to one of these enums
// needs its own pair here before it can be written by name. The text is independent of the C++
// spelling, so renaming an enumerator need not change existing scene files as long as the text
// stays.
void RegisterEnums() {
  dw::RegisterEnum<MenuUI>("MenuUI", {{"None", MenuUI::None},
                                      {"GamePlay", MenuUI::GamePlay},
                                      {"HomeUI", MenuUI::HomeUI},
                                      {"LoseUI", MenuUI::LoseUI},
                                      {"WinUI", MenuUI::WinUI},
                                      {"WinFullChapterUI", MenuUI::WinFullChapterUI},
                                      {"TutorialsUI", MenuUI::TutorialsUI},
                                      {"IntroUI", MenuUI::IntroUI}});
  dw::RegisterEnum<PopupUI>("PopupUI", {{"None", PopupUI::None},
                                        {"Pause", PopupUI::Pause},
                                        {"ItemRewards", PopupUI::ItemRewards},
                                        {"Settings", PopupUI::Settings},
                                        {"QuitGame", PopupUI::QuitGame}});
  dw::RegisterEnum<LightScreen>("LightScreen", {{"HOME", LightScreen::HOME},
                                                {"INGAME", LightScreen::INGAME},
                                                {"LOSE", LightScreen::LOSE},
                                                {"WIN", LightScreen::WIN},
                                                {"SELECTCHAPTER", LightScreen::SELECTCHAPTER},
                                                {"WINFULLCHAPTER", LightScreen::WINFULLCHAPTER},
                                                {"TUTORIALS", LightScreen::TUTORIALS},
                                                {"INTROUI", LightScreen::INTROUI}});
  // ImageMisssion is a plain record held in a list by ItemRewardsPopup, not a component, so it is
  // registered as a record. The three s in the text belong to the name and must stay as they are.
  dw::RegisterRecord<ImageMisssion>("ImageMisssion");
}

// Registers the common base of the screens and the two managers that switch menus and popups. Show
// and ShowLight are added for UIControl alone; no screen below adds them again.
void RegisterManagers() {
  dw::RegisterComponent<UIControl>();
  dw::Methods::Add<UIControl>("Show", &UIControl::Show);
  dw::Methods::Add<UIControl>("ShowLight", &UIControl::ShowLight);

  dw::RegisterComponent<UIManager>();
  // The text and the C++ name differ on purpose: scenes say "ShowUI", while the pointer goes to
  // ShowUIValue. ShowPopup below does the same with ShowPopupValue, which takes an int and casts
  // it to PopupUI.
  dw::Methods::Add<UIManager>("ShowUI", &UIManager::ShowUIValue);
  dw::RegisterComponent<PopupManager>();
  dw::Methods::Add<PopupManager>("ShowPopup", &PopupManager::ShowPopupValue);
}

// Registers the full screens and the components that work with them. A method name needs to be
// unique only within its type, since the type is given with it: "NoThanks" appears for LoseUI,
// WinUI and WinFullChapterUI, and "PlayGame" for both GamePlayUI and HomeUI. Fields are not listed
// here; types such as HomeUI name theirs in their own Fields template.
void RegisterMenus() {
  dw::RegisterComponent<GamePlayUI>();
  dw::Methods::Add<GamePlayUI>("PauseGame", &GamePlayUI::PauseGame);
  dw::Methods::Add<GamePlayUI>("Jump", &GamePlayUI::Jump);
  dw::Methods::Add<GamePlayUI>("RewardsBoost", &GamePlayUI::RewardsBoost);
  dw::Methods::Add<GamePlayUI>("ChangeDrone", &GamePlayUI::ChangeDrone);
  dw::Methods::Add<GamePlayUI>("ChangeLocationDron", &GamePlayUI::ChangeLocationDron);
  dw::Methods::Add<GamePlayUI>("HideTutorialsMap1", &GamePlayUI::HideTutorialsMap1);
  dw::Methods::Add<GamePlayUI>("ActiveGamePlay", &GamePlayUI::ActiveGamePlay);
  dw::Methods::Add<GamePlayUI>("HidePaperMap1", &GamePlayUI::HidePaperMap1);
  dw::Methods::Add<GamePlayUI>("HideConditionsMap3", &GamePlayUI::HideConditionsMap3);
  dw::Methods::Add<GamePlayUI>("Hide", &GamePlayUI::Hide);
  dw::Methods::Add<GamePlayUI>("UpdateItemFirst", &GamePlayUI::UpdateItemFirst);
  dw::Methods::Add<GamePlayUI>("UpdateItemRight", &GamePlayUI::UpdateItemRight);
  dw::Methods::Add<GamePlayUI>("UpdateItemRight0s", &GamePlayUI::UpdateItemRight0s);
  dw::Methods::Add<GamePlayUI>("UpdateKeyRight", &GamePlayUI::UpdateKeyRight);
  dw::Methods::Add<GamePlayUI>("ControlItemPickUp", &GamePlayUI::ControlItemPickUp);
  dw::Methods::Add<GamePlayUI>("ControlItemFutileFly", &GamePlayUI::ControlItemFutileFly);
  dw::Methods::Add<GamePlayUI>("UpdateTextConditionNone", &GamePlayUI::UpdateTextConditionNone);
  dw::Methods::Add<GamePlayUI>("SetActiveButtonDrone", &GamePlayUI::SetActiveButtonDrone);
  dw::Methods::Add<GamePlayUI>("EndGame", &GamePlayUI::EndGame);
  dw::Methods::Add<GamePlayUI>("PlayGame", &GamePlayUI::PlayGame);
  dw::Methods::Add<GamePlayUI>("ShowSuggest", &GamePlayUI::ShowSuggest);
  dw::Methods::Add<GamePlayUI>("HideShowSuggest", &GamePlayUI::HideShowSuggest);
  dw::Methods::Add<GamePlayUI>("ShowConditionRight", &GamePlayUI::ShowConditionRight);
  dw::Methods::Add<GamePlayUI>("UpdateItem", &GamePlayUI::UpdateItem);

  dw::RegisterComponent<ChooseChapter>();
  dw::Methods::Add<ChooseChapter>("PlayChapter", &ChooseChapter::PlayChapter);
  // Start, OnEnable and OnDisable are left out because they are overrides of the component's own
  // lifecycle, not operations for a button.
  dw::RegisterComponent<HomeUI>();
  dw::Methods::Add<HomeUI>("BtnPlay", &HomeUI::BtnPlay);
  dw::Methods::Add<HomeUI>("PlayGame", &HomeUI::PlayGame);
  dw::Methods::Add<HomeUI>("BtnShowChapters", &HomeUI::BtnShowChapters);
  dw::Methods::Add<HomeUI>("BtnHideChapters", &HomeUI::BtnHideChapters);
  dw::Methods::Add<HomeUI>("BtnShowSettings", &HomeUI::BtnShowSettings);
  dw::Methods::Add<HomeUI>("BtnHideSettings", &HomeUI::BtnHideSettings);
  dw::Methods::Add<HomeUI>("ShowSettings", &HomeUI::ShowSettings);
  dw::Methods::Add<HomeUI>("ShowQuitGame", &HomeUI::ShowQuitGame);
  dw::Methods::Add<HomeUI>("HideQuitGame", &HomeUI::HideQuitGame);
  dw::Methods::Add<HomeUI>("QuitGame", &HomeUI::QuitGame);
  dw::Methods::Add<HomeUI>("SpawnChapter", &HomeUI::SpawnChapter);
  dw::Methods::Add<HomeUI>("UpdateSettingsSound", &HomeUI::UpdateSettingsSound);
  dw::RegisterComponent<IntroUI>();
  dw::Methods::Add<IntroUI>("SkipIntro", &IntroUI::SkipIntro);

  dw::RegisterComponent<LoseUI>();
  dw::Methods::Add<LoseUI>("Revive", &LoseUI::Revive);
  // This entry gives the revive directly; Revive is the one that goes through the rewarded video
  // when ads are on.
  dw::Methods::Add<LoseUI>("ShowRewardsRevive", &LoseUI::ShowRewardsRevive);
  dw::Methods::Add<LoseUI>("NoThanks", &LoseUI::NoThanks);
  dw::RegisterComponent<AnimRewards>();
  dw::Methods::Add<AnimRewards>("Rewards", &AnimRewards::Rewards);
  dw::Methods::Add<AnimRewards>("ShowLightRw", &AnimRewards::ShowLightRw);
  dw::Methods::Add<AnimRewards>("ChooseRewards", &AnimRewards::ChooseRewards);
  dw::RegisterComponent<WinUI>();
  dw::Methods::Add<WinUI>("Rewards", &WinUI::Rewards);
  dw::Methods::Add<WinUI>("ShowRewardsX2Coin", &WinUI::ShowRewardsX2Coin);
  dw::Methods::Add<WinUI>("NoThanks", &WinUI::NoThanks);
  dw::RegisterComponent<WinFullChapterUI>();
  dw::Methods::Add<WinFullChapterUI>("NoThanks", &WinFullChapterUI::NoThanks);

  dw::RegisterComponent<TutorialsUI>();
  dw::Methods::Add<TutorialsUI>("NextScene1", &TutorialsUI::NextScene1);
  dw::Methods::Add<TutorialsUI>("NextScene2", &TutorialsUI::NextScene2);
  dw::Methods::Add<TutorialsUI>("CutScene1", &TutorialsUI::CutScene1);
  // "CuteScene2" differs from "CutScene1" above in spelling as well as number. A binding has to
  // use exactly this text.
  dw::Methods::Add<TutorialsUI>("CuteScene2", &TutorialsUI::CuteScene2);
  dw::Methods::Add<TutorialsUI>("NhayNhayLight", &TutorialsUI::NhayNhayLight);
  dw::RegisterComponent<TutorialController>();
  dw::Methods::Add<TutorialController>("SetTutorials", &TutorialController::SetTutorials);
  dw::Methods::Add<TutorialController>("SetTutorialsEgg", &TutorialController::SetTutorialsEgg);
  dw::Methods::Add<TutorialController>("HideTutorials", &TutorialController::HideTutorials);
  dw::Methods::Add<TutorialController>("SetTutorialsAds", &TutorialController::SetTutorialsAds);
  // Registered without methods, so it can be placed in a scene but offers nothing to call by name
  // from here.
  dw::RegisterComponent<TypewritterEffectNew>();
  dw::RegisterComponent<LoadingManager>();
  // The same method that LoadingManager::Start calls to fill the bar and then load the game scene.
  dw::Methods::Add<LoadingManager>("MoveImageAnim", &LoadingManager::MoveImageAnim);
}

// Registers the popups, including QuitGamePopup, which PopupManager has no field for. "BackToHome"
// exists on two types with different effects: on PausePopup it ends play and destroys the map, on
// QuitGamePopup it only slides the confirmation away.
void RegisterPopups() {
  dw::RegisterComponent<PausePopup>();
  dw::Methods::Add<PausePopup>("Hide", &PausePopup::Hide);
  dw::Methods::Add<PausePopup>("BackToHome", &PausePopup::BackToHome);
  dw::RegisterComponent<SettingsPopup>();
  dw::Methods::Add<SettingsPopup>("SettingsMusic", &SettingsPopup::SettingsMusic);
  dw::Methods::Add<SettingsPopup>("SettingsSound", &SettingsPopup::SettingsSound);
  dw::Methods::Add<SettingsPopup>("HideSettings", &SettingsPopup::HideSettings);
  dw::Methods::Add<SettingsPopup>("ToggleInvertLook", &SettingsPopup::ToggleInvertLook);
  dw::Methods::Add<SettingsPopup>("ToggleShake", &SettingsPopup::ToggleShake);
  dw::Methods::Add<SettingsPopup>("ToggleSubtitleLanguage", &SettingsPopup::ToggleSubtitleLanguage);
  dw::Methods::Add<SettingsPopup>("ToggleFullscreen", &SettingsPopup::ToggleFullscreen);
  dw::Methods::Add<SettingsPopup>("NextFrameCap", &SettingsPopup::NextFrameCap);
  dw::Methods::Add<SettingsPopup>("Remap", &SettingsPopup::Remap);
  dw::Methods::Add<SettingsPopup>("ResetBindings", &SettingsPopup::ResetBindings);
  dw::RegisterComponent<QuitGamePopup>();
  dw::Methods::Add<QuitGamePopup>("QuitGame", &QuitGamePopup::QuitGame);
  dw::Methods::Add<QuitGamePopup>("BackToHome", &QuitGamePopup::BackToHome);
  dw::RegisterComponent<ItemRewardsPopup>();
  dw::Methods::Add<ItemRewardsPopup>("RewardsItem", &ItemRewardsPopup::RewardsItem);
  dw::Methods::Add<ItemRewardsPopup>("NoThanks", &ItemRewardsPopup::NoThanks);
  // Grants the item without the ad step of RewardsItem, using the numbers stored in the popup.
  dw::Methods::Add<ItemRewardsPopup>("ShowRewardsItem", &ItemRewardsPopup::ShowRewardsItem);
  dw::Methods::Add<ItemRewardsPopup>("HideAndDisplay", &ItemRewardsPopup::HideAndDisplay);
}

}  // namespace

// A new UI type belongs in one of these groups; a new icon goes into RegisterHudIcons instead.
void RegisterUiTypes() {
  RegisterEnums();
  RegisterManagers();
  RegisterMenus();
  RegisterPopups();
  RegisterHudIcons();
}

}  // namespace game

/*
 * Runs the tutorial as a timed sequence: OnEnable resets the pictures and starts IeMain, which
 * plays both scenes and then calls StartGame. The skip buttons stop that routine and take over
 * from their point in the sequence. Routines decide when scenes change, while chained tweens time
 * the fades, the lamp and the text inside a scene.
 */
#include "ui/tutorials_ui.h"

#include "core/audio_manager.h"
#include "core/game_controller.h"
#include "core/prefs.h"
#include "platform/app/target_tweens.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "ui/ui_helpers.h"
#include "ui/ui_manager.h"

namespace game {

namespace {
constexpr float kSpeedPlayer = 15.0f;
constexpr float kFirstSensitivity = 0.5f;
constexpr float kSceneOneTime = 5.0f;
constexpr float kSceneTwoTime = 6.5f;
constexpr float kFadeTime = 0.6f;
constexpr float kSceneOneHold = 2.5f;
constexpr float kSceneTwoHold = 1.0f;
constexpr float kFlickerPeriod = 0.6f;
// Has to stay below kFlickerPeriod: 0.2 s dark leaves 0.4 s lit in each round.
constexpr float kFlickerDark = 0.2f;
constexpr float kLightSceneOne = 1.0f;
constexpr float kLightSceneTwo = 0.1f;
// Black with zero alpha, so fades to and from kBlack change the opacity alone.
constexpr dw::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr dw::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// Repeating calls are started and cancelled by name, so this text must match the method
// NhayNhayLight.
constexpr const char* kFlicker = "NhayNhayLight";

dw::Image* ImageOf(const dw::Ref<dw::SceneObject>& object) {
  dw::SceneObject* o = object;
  return o ? o->GetComponent<dw::Image>() : nullptr;
}
}  // namespace

void TutorialsUI::Start() {
  if (dw::Canvas* c = canvas) c->renderMode = dw::RenderMode::ScreenSpaceCamera;
  // Runs once per stored profile, so a sensitivity the player picks later is not overwritten.
  if (Prefs::FIRSTGAME() == 0) {
    Prefs::FIRSTGAME(1);
    Prefs::SAVESENDITIVITY(kFirstSensitivity);
  }
  if (GameController* controller = GameController::ins) controller->speedPlayer = kSpeedPlayer;
}

void TutorialsUI::OnEnable() {
  // Every showing starts from the same picture, whatever an earlier showing left behind.
  SetActiveIf(txtTuto, false);
  SetActiveIf(tuto2, false);
  SetActiveIf(lampScene1, true);
  if (dw::Image* first = ImageOf(tuto1)) first->color = kBlack;
  if (dw::Image* second = ImageOf(tuto2)) second->color = kClear;
  StartRoutine(IeMain());
}

void TutorialsUI::OnDisable() { CancelInvoke(kFlicker); }

dw::Routine TutorialsUI::IeMain() {
  CutScene1();
  co_await dw::Wait(kSceneOneTime);
  if (!nextScene1) CuteScene2();
  co_await dw::Wait(kSceneTwoTime);
  if (!nextScene2) StartGame();
}

dw::Routine TutorialsUI::IeShort() {
  CuteScene2();
  co_await dw::Wait(kSceneTwoTime);
  StartGame();
}

void TutorialsUI::NextScene1() {
  // Without this IeMain would go on to play the second scene again and start the chapter a second
  // time.
  StopAllRoutines();
  StartRoutine(IeShort());
}

void TutorialsUI::NextScene2() {
  SetActiveIf(txtTuto, false);
  StopAllRoutines();
  StartGame();
}

void TutorialsUI::StartGame() {
  SetActiveIf(txtTuto, false);
  Prefs::SAVE_INTROGAME(1);
  if (UIManager* manager = UIManager::ins) manager->ShowUI(MenuUI::GamePlay);
  if (AudioManager* audio = AudioManager::ins; audio && audio->sourceBackGround) audio->PlayBackGround();
  if (GameController* controller = GameController::ins) controller->PlayGame();
}

void TutorialsUI::CutScene1() {
  if (dw::Light* l = lightTuto) l->intensity = kLightSceneOne;
  SetActiveIf(tuto1, true);
  dw::Image* image = ImageOf(tuto1);
  if (!image) return;
  dw::Ref<TutorialsUI> self = this;
  dw::GraphicColor(image, kClear, kFadeTime).SetEase(dw::Ease::Linear).OnComplete([self, image] {
    // Fading to the colour the picture already has serves as a delay: 0.6 s of fade plus 2.5 s of
    // hold starts the flicker at 3.1 s.
    dw::GraphicColor(image, kClear, kSceneOneHold).SetEase(dw::Ease::Linear).OnComplete([self] {
      TutorialsUI* screen = self;
      if (!screen) return;
      dw::SceneObject* first = screen->tuto1;
      // Skipping ahead hides tuto1 but leaves this tween chain running, so the check keeps the
      // flicker from starting during the second scene.
      if (first && first->activeSelf()) screen->InvokeRepeating(kFlicker, 0.0f, kFlickerPeriod);
    });
  });
}

void TutorialsUI::CuteScene2() {
  if (dw::Light* l = lightTuto) l->intensity = kLightSceneTwo;
  CancelInvoke(kFlicker);
  // The flicker may have been cut off in its dark phase, and NextScene1 also stops the routine
  // that would relight the lamp.
  SetActiveIf(lampScene1, true);
  SetActiveIf(tuto1, false);
  SetActiveIf(tuto2, true);
  dw::Image* image = ImageOf(tuto2);
  // Without an image there is no tween chain, so the text is not shown either.
  if (!image) return;
  dw::Ref<TutorialsUI> self = this;
  dw::GraphicColor(image, kBlack, kFadeTime).SetEase(dw::Ease::Linear).OnComplete([self, image] {
    dw::GraphicColor(image, kClear, kFadeTime).SetEase(dw::Ease::Linear).OnComplete([self, image] {
      // Another fade used as a delay; the text appears after 0.6 + 0.6 + 1.0 = 2.2 s.
      dw::GraphicColor(image, kClear, kSceneTwoHold).SetEase(dw::Ease::Linear).OnComplete([self] {
        if (TutorialsUI* screen = self) SetActiveIf(screen->txtTuto, true);
      });
    });
  });
}

void TutorialsUI::NhayNhayLight() {
  SetActiveIf(lampScene1, false);
  StartRoutine(IeLampOn());
}

dw::Routine TutorialsUI::IeLampOn() {
  co_await dw::Wait(kFlickerDark);
  SetActiveIf(lampScene1, true);
}

}  // namespace game

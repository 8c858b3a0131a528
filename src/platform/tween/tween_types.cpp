/*
 * Makes the tween components, their enums and some of their methods known to the platform's
 * registries, all from one function. Components go in first, then the enums, each as a table
 * pairing text with an enumerator, then the methods, each as a member pointer under a text name.
 * Nothing is returned and no tween is made here.
 */
#include "platform/tween/register_tween_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "platform/tween/curve_path.h"
#include "platform/tween/ease.h"
#include "platform/tween/spline_follower.h"
#include "platform/tween/spline_path.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_animation.h"

namespace dw {

void RegisterTweenTypes() {
  RegisterComponent<SplinePath>();
  RegisterComponent<SplineFollower>();
  RegisterComponent<TweenAnimation>();

  // Each string is written apart from its enumerator, so renaming the C++ side leaves the
  // registered name as it was, while editing the string changes the registered name itself. A new
  // easing needs its own row here to get a name.
  RegisterEnum<Ease>("Ease", {{"Linear", Ease::Linear},
                              {"InQuad", Ease::InQuad},
                              {"OutQuad", Ease::OutQuad},
                              {"InOutQuad", Ease::InOutQuad},
                              {"InCubic", Ease::InCubic},
                              {"OutCubic", Ease::OutCubic},
                              {"InOutCubic", Ease::InOutCubic},
                              {"InSine", Ease::InSine},
                              {"OutSine", Ease::OutSine},
                              {"InOutSine", Ease::InOutSine},
                              {"InExpo", Ease::InExpo},
                              {"OutExpo", Ease::OutExpo},
                              {"InOutExpo", Ease::InOutExpo},
                              {"InBack", Ease::InBack},
                              {"OutBack", Ease::OutBack},
                              {"InOutBack", Ease::InOutBack}});
  RegisterEnum<LoopType>(
      "LoopType",
      {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
  RegisterEnum<RotateMode>("RotateMode",
                           {{"Shortest", RotateMode::Shortest}, {"FullTurn", RotateMode::FullTurn}});
  // "Linear" is also a name in the Ease table; the template argument keeps the two apart, so names
  // need to be distinct only within one enum.
  RegisterEnum<PathType>("PathType", {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}});
  RegisterEnum<SplineEndMode>(
      "SplineEndMode",
      {{"Stop", SplineEndMode::Stop}, {"Loop", SplineEndMode::Loop}, {"PingPong", SplineEndMode::PingPong}});
  RegisterEnum<TweenAnimationKind>("TweenAnimationKind", {{"Move", TweenAnimationKind::Move},
                                                          {"LocalMove", TweenAnimationKind::LocalMove},
                                                          {"Rotate", TweenAnimationKind::Rotate},
                                                          {"Scale", TweenAnimationKind::Scale},
                                                          {"Color", TweenAnimationKind::Color},
                                                          {"Fade", TweenAnimationKind::Fade}});

  // The class in the template argument is part of the registration: "Play" and "Stop" are added
  // for SplineFollower here and again for TweenAnimation below, each with its own member pointer.
  Methods::Add<SplineFollower>("SetFollow", &SplineFollower::SetFollow);
  Methods::Add<SplineFollower>("Play", &SplineFollower::Play);
  Methods::Add<SplineFollower>("Stop", &SplineFollower::Stop);
  // These names are plain strings too, so renaming a method in C++ breaks the build at the member
  // pointer but does not touch the text beside it.
  Methods::Add<TweenAnimation>("Play", &TweenAnimation::Play);
  Methods::Add<TweenAnimation>("Pause", &TweenAnimation::Pause);
  Methods::Add<TweenAnimation>("Restart", &TweenAnimation::Restart);
  Methods::Add<TweenAnimation>("Rewind", &TweenAnimation::Rewind);
  Methods::Add<TweenAnimation>("Complete", &TweenAnimation::Complete);
  Methods::Add<TweenAnimation>("Stop", &TweenAnimation::Stop);
}

}  // namespace dw

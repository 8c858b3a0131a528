#pragma once
// Registration of the tween subsystem's component types, enums and operations for scene data.

namespace dw {

/// Registers SplinePath, SplineFollower and TweenAnimation, the enums Ease, LoopType,
/// RotateMode, PathType, SplineEndMode and TweenAnimationKind, and the operations scene data
/// may call. Safe to call more than once.
void RegisterTweenTypes();

}  // namespace dw

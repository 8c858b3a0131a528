#pragma once
// Registers the animation types and the operations scene data may call on them.

namespace dw {

/// Makes Animator known to scene files and registers its operations (Play, SetTrigger,
/// ResetTrigger) for bindings and animation events. Safe to call more than once.
void RegisterAnimTypes();

}  // namespace dw

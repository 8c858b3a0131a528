/*
 * Registers Animator as a component, then three of its methods by name.
 */
#include "platform/anim/register_anim_types.h"

#include "platform/anim/animator.h"
#include "platform/core/method_registry.h"
#include "platform/data/registry.h"

namespace dw {

void RegisterAnimTypes() {
  RegisterComponent<Animator>();
  // The cast selects the Play that takes a single string.
  Methods::Add<Animator>("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
  Methods::Add<Animator>("SetTrigger", &Animator::SetTrigger);
  Methods::Add<Animator>("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace dw

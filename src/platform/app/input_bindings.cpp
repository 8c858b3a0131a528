/*
 * Applies stored bindings to the action map, then saves later changes through its callback. Both
 * directions build their keys with BindingPreferenceKey.
 */
#include "platform/app/input_bindings.h"

#include "platform/core/log.h"
#include "platform/input/action_map.h"
#include "platform/storage/preference_store.h"

namespace dw {

std::string BindingPreferenceKey(BindTarget target, int slot) {
  static constexpr const char* kSuffix[ActionMap::kSlots] = {"", ".alt", ".pad"};
  std::string key = "input.";
  key += BindTargetName(target);
  // An out-of-range slot gets no suffix, so it shares slot 0's key.
  if (slot > 0 && slot < ActionMap::kSlots) key += kSuffix[slot];
  return key;
}

void ConnectBindingsToPreferences(ActionMap& actions, PreferenceStore& store) {
  // Cleared first so that the Bind calls below cannot write back through an earlier callback.
  actions.onBindingChanged = nullptr;
  for (int t = 0; t < static_cast<int>(BindTarget::Count); ++t) {
    const auto target = static_cast<BindTarget>(t);
    for (int slot = 0; slot < ActionMap::kSlots; ++slot) {
      const std::string key = BindingPreferenceKey(target, slot);
      if (!store.HasKey(key)) continue;
      const int32_t value = store.GetInt(key);
      InputBinding binding;
      if (!InputBinding::Decode(value, binding)) {
        Log("input: preference \"{}\" holds {}, which names no key or button; the default stays", key, value);
        continue;
      }
      actions.Bind(target, slot, binding);
    }
  }
  // Holds the store by reference, so the store must outlive this callback.
  actions.onBindingChanged = [&store](BindTarget target, int slot, InputBinding binding) {
    store.SetInt(BindingPreferenceKey(target, slot), binding.Encode());
  };
}

}  // namespace dw

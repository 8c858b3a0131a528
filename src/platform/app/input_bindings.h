#pragma once
// Keeps the action map's bindings in the preference store, so a binding remapped on the
// settings screen holds after a restart. Each slot has a key of its own: "input.Jump" (slot 0),
// "input.Jump.alt" (slot 1), "input.Jump.pad" (slot 2), and the same for Use, Drone, Pause,
// MoveForward, MoveBack, MoveLeft, MoveRight, LookLeft, LookRight, LookUp and LookDown. A key
// holds InputBinding::Encode(); a slot whose key was never written keeps its default.

#include <cstdint>
#include <string>

namespace dw {

class ActionMap;
class PreferenceStore;
enum class BindTarget : uint8_t;

/// The preference key of `slot` of `target`.
std::string BindingPreferenceKey(BindTarget target, int slot);

/// Reads every stored binding into `actions` (a stored value that names no control writes one
/// log line and the default stays), then writes every later change of a binding to `store`.
void ConnectBindingsToPreferences(ActionMap& actions, PreferenceStore& store);

}  // namespace dw

#pragma once
// The toy counter standing in a map: a 3D text that reads "<held>/<needed>Toys".

#include <string>

#include "platform/core/scene_object.h"

namespace game {

/// The counter's wording for `held` toys of `needed`, with no spaces: "3/10Toys".
std::string ToyCounterText(int held, int needed);
/// Writes `text` into the 3D text of `counter`.
void SetToyCounterText(dw::SceneObject& counter, const std::string& text);
/// The text shown by `counter`'s 3D text.
const std::string& ToyCounterTextOf(const dw::SceneObject& counter);

}  // namespace game

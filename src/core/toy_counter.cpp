// Kept apart from the HUD code: the 3D text and the UI text headers cannot meet in one file yet.
#include "core/toy_counter.h"

#include <fmt/format.h>

#include "platform/render/text_mesh.h"

namespace game {

std::string ToyCounterText(int held, int needed) { return fmt::format("{}/{}Toys", held, needed); }

void SetToyCounterText(dw::SceneObject& counter, const std::string& text) {
  counter.GetComponent<dw::TextMesh>()->text = text;
}

const std::string& ToyCounterTextOf(const dw::SceneObject& counter) {
  return counter.GetComponent<dw::TextMesh>()->text;
}

}  // namespace game

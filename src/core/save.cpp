/*
 * Builds the list of recorded map objects and answers whether an object is in it. The constructor
 * starts from the save file or, failing that, from the current map, then adds one object; it
 * writes nothing to disk itself. Entries pair a path with a live reference, and both lookups
 * depend on that pair.
 */
#include "core/save.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "core/game_controller.h"
#include "core/map_controller.h"
#include "core/pre_consts.h"
#include "core/save_system.h"
#include "platform/core/engine.h"
#include "platform/data/field_io.h"

namespace game {

SavedObject SavedObject::Of(dw::SceneObject* object) {
  SavedObject entry;
  if (object) entry.path = dw::ObjectPath(*object);
  entry.object = object;
  return entry;
}

dw::SceneObject* SavedObject::Resolve(std::string_view path) {
  dw::Engine* engine = dw::Engine::Current();
  if (!engine || path.empty()) return nullptr;
  return engine->Find(path);
}

Save::Save(SaveType saveType, dw::SceneObject* idSave) {
  // Leaves before the disk is touched.
  if (saveType != SaveType::MAP) return;
  std::optional<Save> stored;
  if (std::filesystem::exists(PreConsts::Path_SAVEMAP()))
    stored = SaveSystem::LoadData<Save>(PreConsts::Path_SAVEMAP());
  // A file that exists but cannot be loaded is handled like a missing one. A file that loads with
  // an empty list counts as read, so the current map is not added.
  if (stored) {
    map = std::move(stored->map);
  } else if (GameController* controller = GameController::ins; controller && controller->mapController) {
    map.push_back(SavedObject::Of(controller->mapController->gameObject()));
  }
  // The check keeps a repeated save of one object from adding a second entry.
  if (idSave && !Contains(*idSave)) map.push_back(SavedObject::Of(idSave));
}

bool Save::Contains(const dw::SceneObject& object) const {
  std::string path = dw::ObjectPath(object);
  for (const SavedObject& entry : map) {
    // The path counts only when an entry's object is gone; a live entry must be the very same
    // object.
    if (entry.object.Get() == &object) return true;
    if (!entry.object && entry.path == path) return true;
  }
  return false;
}

}  // namespace game

#pragma once
// Save: the record of the map objects kept in the save file (PreConsts::Path_SAVEMAP). A live
// object cannot go into a file, so each entry is written as the object's path from its scene root
// and found again by that path when the record is read; an entry whose object no longer exists
// keeps its path and reads as a null object.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace game {

/// What a Save records.
enum class SaveType : int32_t { MAP = 0 };

/// One recorded map object.
struct SavedObject {
  /// Path of the object from its scene root ("Map1/Props/Crate"); what the file holds.
  std::string path;
  /// The object at `path` when the entry was made or read; null when there is none.
  dw::Ref<dw::SceneObject> object;

  /// An entry for `object` (null gives an empty path).
  static SavedObject Of(dw::SceneObject* object);
  /// The live object at `path` in the running engine, or null.
  static dw::SceneObject* Resolve(std::string_view path);

  template <class Archive>
  void serialize(Archive& archive) {
    archive(path);
    if constexpr (Archive::is_loading::value) object = Resolve(path);
  }
};

struct Save {
  static constexpr std::string_view kSaveRecordName = "Save";

  /// The map objects recorded.
  std::vector<SavedObject> map;

  /// An empty record (what a file is read into).
  Save() = default;
  /// For MAP: the list of the save file when it reads, else a new list holding the current map's
  /// object; then `idSave` is appended unless it is listed. Any other type stays empty.
  Save(SaveType saveType, dw::SceneObject* idSave);

  /// True when `object` is listed (by the object itself, or by its path for an entry whose object
  /// is gone).
  bool Contains(const dw::SceneObject& object) const;

  template <class Archive>
  void serialize(Archive& archive) {
    archive(map);
  }
};

}  // namespace game

#pragma once
// SaveSystem: writes a record to a save file and reads it back, over dw::SaveFile. Writes are
// atomic; a missing, truncated, damaged, hostile or foreign file, or one holding another record
// type, reads as none with one log line of the save file's own ("Save file not found in" and the
// path, for a missing one) and creates nothing.
//
//   SaveSystem::SaveData(save, PreConsts::Path_SAVEMAP());
//   std::optional<Save> loaded = SaveSystem::LoadData<Save>(PreConsts::Path_SAVEMAP());

#include <optional>
#include <string>

#include "platform/storage/save_file.h"

namespace game {

class SaveSystem {
 public:
  /// Creates or replaces the file at `path` with `data`; on failure the old file stays and one
  /// line is logged.
  template <dw::SaveRecord T>
  static void SaveData(const T& data, const std::string& path) {
    (void)dw::SaveFile::Write(data, path);
  }

  /// The `T` stored at `path`, or none when the file is missing or cannot be trusted to hold one.
  template <dw::SaveRecord T>
  static std::optional<T> LoadData(const std::string& path) {
    return dw::SaveFile::Read<T>(path);
  }
};

}  // namespace game

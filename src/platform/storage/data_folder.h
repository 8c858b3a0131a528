#pragma once
// The data folder: where the preference store and the save files live. The runner sets it up
// once from the command line; game code asks for it as the persistent data path.
//
// Choice, first that applies: the --data-dir option, $XDG_DATA_HOME/dronewalk (when that
// variable holds an absolute path), ~/.local/share/dronewalk. Missing folders are created with
// mode 0700 so other users of the machine cannot read a player's progress; an existing folder
// keeps the permissions its owner gave it.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace dw {

/// The folder the rules above choose for `commandLineDir` (empty when the option was not
/// given), without touching the disk. Fails when neither the option, $XDG_DATA_HOME nor a home
/// folder is known.
Result<std::filesystem::path> ChooseDataFolder(std::string_view commandLineDir);

/// Chooses the data folder, creates it (0700) when missing and makes it the persistent data
/// path. Fails, with a message naming the path, when it cannot be created or is not a folder.
Result<std::filesystem::path> SetUpDataFolder(std::string_view commandLineDir);

/// The data folder set up last, as an absolute path without a trailing slash. Asked before
/// SetUpDataFolder, it logs one line and sets up the default folder.
const std::string& PersistentDataPath();

/// Forgets the folder set up last (tests).
void ResetDataFolder();

}  // namespace dw

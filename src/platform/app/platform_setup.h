#pragma once
// The engine subsystems every run of the game sets up: registration of their types, and the
// installers the runner calls once the engine exists (audio, tweens, animators, physics,
// navigation, UI), each loading its content from the content folder, and the late ones it calls
// once the start scene has loaded (storage, services: they write to the data folder).

#include <string>

#include "platform/app/runner.h"

namespace dw {

/// Registers the component types, enums and operations of every platform subsystem, through
/// each one's RegisterXxxTypes (platform/<subsystem>/register_<subsystem>_types.h).
void RegisterPlatformTypes();

/// Loads the assets scene files name (audio clips, materials, animator controllers) from the
/// content folder; files that are absent are skipped. Every problem of a file is reported.
Result<void> LoadPlatformAssets(const std::string& contentDir);

/// Puts the platform's installers and late installers in `hooks` (before the game's own).
void AddPlatformInstallers(GameHooks& hooks);

}  // namespace dw

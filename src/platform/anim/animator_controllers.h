#pragma once
// AnimatorControllers: the game's loaded controllers by name, which scene files use in an
// Animator's `controller` field. The runner loads content/anim/ once at start-up, after every
// subsystem has registered its types (colour properties among them).

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/result.h"

namespace dw {

class AnimatorControllers {
 public:
  /// Loads every "*.controller.json" below `folder`; a controller's name is its path relative to
  /// `folder` without the suffix ("monsters/bird"). Every problem of every file is reported; when
  /// there is any, nothing is added.
  static Result<void> LoadFolder(const std::filesystem::path& folder);
  /// Adds (or replaces) a controller under its name.
  static void Add(std::shared_ptr<const AnimatorController> controller);
  /// The controller called `name`; empty when there is none.
  static AnimatorControllerRef Find(std::string_view name);
  /// Forgets every controller (animators keep the ones they hold).
  static void Clear();
};

}  // namespace dw

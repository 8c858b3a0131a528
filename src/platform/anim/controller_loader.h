#pragma once
// Reading controller files (the format is described in docs/animation-format.md); their clips
// are read by clip_loader.h. Every problem is reported, one per line, as
// "file:line:column: field: message"; a file with any problem yields no controller.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/result.h"

namespace dw {

/// Parses a controller from `text`. `fileName` names it in messages; clip files it names are
/// read relative to `folder` and must lie inside it.
Result<std::shared_ptr<AnimatorController>> ParseAnimatorController(std::string_view text,
                                                                    std::string_view fileName,
                                                                    std::string name,
                                                                    const std::filesystem::path& folder);

/// Reads a controller file. Its name is `name`, or the file name without ".controller.json".
Result<std::shared_ptr<AnimatorController>> LoadAnimatorController(const std::filesystem::path& file,
                                                                   std::string name = {});

}  // namespace dw

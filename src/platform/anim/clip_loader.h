#pragma once
// Reading clips (the format is described in docs/animation-format.md), from clip files and from
// clips written inside a controller. Every problem is reported as "file:line:column: field:
// message"; a clip with any problem is refused.

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/anim_clip.h"
#include "platform/core/result.h"
#include "platform/data/json.h"

namespace dw {

/// Parses a clip file's text; `fileName` names it in messages.
Result<std::shared_ptr<AnimClip>> ParseAnimClip(std::string_view text, std::string_view fileName,
                                                std::string name);

/// Reads the clip written as `value` of `file` (a clip file's root or a controller's inline
/// clip); problems go to the file's list, and the clip returned is then incomplete.
std::shared_ptr<AnimClip> ReadAnimClip(const JsonFile& file, const JsonNode& value, std::string name);

}  // namespace dw

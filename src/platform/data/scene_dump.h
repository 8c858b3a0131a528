#pragma once
// Writes objects back in the scene file format, with every declared field of every component:
// the `--dump` of the runner, and the round-trip check of the loader. Reading a dump back gives
// the same objects.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/json.h"

namespace dw {

/// One object and its subtree as a scene-file object.
JsonNode DumpObject(const SceneObject& object);
/// The fields of one component as a scene-file component ({"type": ..., fields...}).
JsonNode DumpComponent(const Component& component);
/// A scene file {"objects": [...]} holding `roots` and their subtrees.
std::string DumpObjects(const std::vector<SceneObject*>& roots);
/// The running scene, every root in order.
std::string DumpScene(const Engine& engine);

}  // namespace dw

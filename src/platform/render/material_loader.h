#pragma once
// Named materials authored in a content file, so scene files can give renderers their looks by
// name:
//   { "materials": { "Wall": {"shader": "Lit", "color": "#3a3f47"},
//                    "Lamp": {"shader": "Emissive", "_EmissionColor": [1, 0.6, 0.2]} } }

#include <filesystem>
#include <vector>

#include "platform/core/result.h"

namespace dw {

/// Reads the file and adds every material to the material library under its name. Every
/// problem is reported at once, as "file:line:column: path: message" lines; a file with any
/// problem adds nothing. Returns the number of materials added.
Result<int> LoadMaterials(const std::filesystem::path& file);

/// Reads several files as one set: a name defined in two of them is a problem. Every problem of
/// every file is reported; any problem adds nothing. Returns the number of materials added.
Result<int> LoadMaterialFiles(const std::vector<std::filesystem::path>& files);

}  // namespace dw

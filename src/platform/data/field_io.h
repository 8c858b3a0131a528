#pragma once
// Reading reflected fields from JSON values and writing them back, the same way for scene files,
// templates, dumps and scenario `set` commands. Value forms:
//   int, float, double   numbers (an integer field refuses 1.5)
//   bool, string         true / false, "text"
//   enum                 "RUN" or its explicit number 2
//   Vec2/Vec3/Vec4       [x, y], [x, y, z], [x, y, z, w]; Quat as Euler degrees [x, y, z]
//   Color                [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   std::vector          [ ... ]
//   record               { "field": value, ... } (fields not written keep their values)
//   Ref                  "Map/Spawns/Player" or "Map/Monster#EnemyController"; null for none
//   TemplateRef          { "template": "templates/key.json" }; null for none
//   asset                its name, "Step"
//   Binding              { "target": "Canvas/Play", "component": "Menu", "operation": "Show",
//                          "argument": 2 }; null for none

#include <string>
#include <string_view>

#include "platform/core/scene_object.h"
#include "platform/data/field_type.h"
#include "platform/data/json.h"

namespace dw {

/// What reading a field needs from its surroundings: how paths resolve, how template files
/// load, and where problems go.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  /// The object at `path`; null with `error` set when there is none or the path is ambiguous.
  virtual SceneObject* FindObject(std::string_view path, std::string& error) = 0;
  /// The template file at `path`, loaded once and shared; null with `error` set.
  virtual TemplateRef LoadTemplate(std::string_view path, std::string& error) = 0;
  /// Reports a problem at a value, or at its key when `atKey`.
  virtual void Error(const JsonNode& at, std::string message, bool atKey = false) = 0;
};

/// Writes `value` into `field` (of type `type`); every problem goes to `ctx`, and a value with
/// a problem leaves the field as it was.
void ReadField(const FieldType& type, void* field, const JsonNode& value, FieldReadContext& ctx);

/// The field's value as JSON, in the form ReadField accepts.
JsonNode WriteField(const FieldType& type, const void* field);

/// Path of an object from its root, "Map/Spawns/Player" (for template objects, from the
/// template's root).
std::string ObjectPath(const SceneObject& object);

/// The component of `object` whose type is (or derives from) the type named `typeName`;
/// null with `error` set when there is none, more than one, or the name is not a component type.
Component* FindComponentByName(const SceneObject& object, std::string_view typeName, std::string_view path,
                               std::string& error);

}  // namespace dw

/*
 * Declares the components, record, enum and asset handle that the data tests fill from files. Each
 * type hands its members, with their names, to a visitor through a Fields template, so a single
 * list serves whichever visitor is passed in. Everything nests the other kinds: its Fields reaches
 * Spawn, and SoundName goes through the AssetField specialisation at the end.
 */
#pragma once
// Small component types with one field of every kind, shared by the scene-data tests.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/method_registry.h"
#include "platform/core/template.h"
#include "platform/core/transform.h"
#include "platform/data/asset_field.h"
#include "platform/data/registry.h"
#include "platform/math/math.h"

namespace datatest {

// The values have gaps, so a number and a position differ: 2 is RUN, although RUN is the second
// name in the list.
enum class Gait { WALK = 0, RUN = 2, SNEAK = 5 };

/// A pretend asset handle named in files ("clip:Step" is any name in a known list).
struct SoundName {
  std::string name;
};

struct Spawn {
  std::string label;
  int count = 0;
  dw::Ref<dw::Transform> point;
  template <class V>
  void Fields(V& v) {
    v("label", label);
    v("count", count);
    v("point", point);
  }
};

class Door : public dw::Component {
  DW_COMPONENT(Door, dw::Component)
 public:
  float speed = 1.0f;
  bool locked = false;
  // Only counts its calls. The counter is not in Fields, so visitors do not see it.
  void Open() { ++opened; }
  void SetSpeed(float s) { speed = s; }
  int opened = 0;
  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("locked", locked);
  }
};

/// A door with a lamp: derives from Door to check references to a base type.
class LampDoor : public Door {
  DW_COMPONENT(LampDoor, Door)
 public:
  dw::Color lamp = dw::Color::White();
  template <class V>
  void Fields(V& v) {
    // The base fields have to be passed on by hand, because a member template cannot be virtual
    // and this Fields hides the one in Door. Without the call speed and locked would not be
    // visited for a LampDoor.
    Door::Fields(v);
    v("lamp", lamp);
  }
};

class Everything : public dw::Component {
  DW_COMPONENT(Everything, dw::Component)
 public:
  int count = 0;
  unsigned char small = 0;
  float speed = 0;
  double precise = 0;
  bool flag = false;
  std::string title;
  Gait gait = Gait::WALK;
  Gait gaitByNumber = Gait::WALK;
  dw::Vec2 v2{0.0f};
  dw::Vec3 v3{0.0f};
  dw::Vec4 v4{0.0f};
  dw::Color tint;
  dw::Color hexTint;
  std::vector<int> numbers;
  std::vector<std::string> words;
  Spawn spawn;
  std::vector<Spawn> spawns;
  dw::Ref<dw::SceneObject> target;
  dw::Ref<dw::Transform> point;
  dw::Ref<Door> door;
  dw::Ref<Door> anyDoor;
  std::vector<dw::Ref<dw::SceneObject>> targets;
  dw::TemplateRef crateTemplate;
  SoundName sound;
  dw::Binding onUse;
  std::vector<dw::Binding> onDone;

  // The strings are the names the visitor receives, so a member added above stays unknown to it
  // until it is listed here as well.
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("small", small);
    v("speed", speed);
    v("precise", precise);
    v("flag", flag);
    v("title", title);
    v("gait", gait);
    v("gaitByNumber", gaitByNumber);
    v("v2", v2);
    v("v3", v3);
    v("v4", v4);
    v("tint", tint);
    v("hexTint", hexTint);
    v("numbers", numbers);
    v("words", words);
    v("spawn", spawn);
    v("spawns", spawns);
    v("target", target);
    v("point", point);
    v("door", door);
    v("anyDoor", anyDoor);
    v("targets", targets);
    v("crateTemplate", crateTemplate);
    v("sound", sound);
    v("onUse", onUse);
    v("onDone", onDone);
  }
};

/// Registers the test types once.
void RegisterDataTestTypes();

}  // namespace datatest

// It has to be declared before anything uses AssetField for SoundName, and it sits outside
// datatest because a template of dw is specialised in a namespace that encloses dw.
template <>
struct dw::AssetField<datatest::SoundName> {
  static constexpr const char* kKind = "sound";
  static bool FromName(std::string_view name, datatest::SoundName& out, std::string& error) {
    // The empty name is accepted along with the two known ones. On failure error is set and out
    // keeps its old value.
    if (name != "Step" && name != "Door" && !name.empty()) {
      error = "no sound named \"" + std::string(name) + "\"";
      return false;
    }
    out.name = std::string(name);
    return true;
  }
  // Gives back the name FromName stored, so a value survives being written and read again.
  static std::string ToName(const datatest::SoundName& value) { return value.name; }
};

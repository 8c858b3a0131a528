#pragma once
// The counters a chapter keeps: items per kind (with per-variant sub-counts), keys per key id,
// and the collectible toys per kind.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/template.h"
#include "platform/math/math.h"

namespace game {

/// One variant of an item kind (one pencil colour).
struct Parameter {
  int32_t idPara = 0;
  /// Held count of this variant.
  int32_t numberPara = 0;
  /// Colour given to a dropped item of this variant.
  dw::Color color = dw::Color::White();

  template <class V>
  void Fields(V& v) {
    v("idPara", idPara);
    v("numberPara", numberPara);
    v("color", color);
  }
};

/// Objective counter of one item kind.
struct TheNumberOfItems {
  std::string name;
  /// Items of this kind held.
  int32_t number = 0;
  /// Items still required by the chapter objective.
  int32_t quantityToReach = 0;
  /// A copy of this kind that is put down.
  dw::TemplateRef itemTemplate;
  /// Variants; empty for kinds without any.
  std::vector<Parameter> parameter;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("number", number);
    v("quantityToReach", quantityToReach);
    v("itemTemplate", itemTemplate);
    v("parameter", parameter);
  }
};

/// Keys held of one key id.
struct NumberKey {
  std::string name;
  int32_t number = 0;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("number", number);
  }
};

/// The game controller's copy of one toy kind's count.
struct ItemFutile {
  std::string name;
  int32_t number = 0;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("number", number);
  }
};

/// Toys held of one kind since the application started (not stored).
struct SaveItemFutile {
  int32_t id = 0;
  int32_t number = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("number", number);
  }
};

}  // namespace game

#pragma once
// Map: one entry of the chapter table: the chapter's map template and its two objectives.

#include <cstdint>
#include <string>

#include "platform/core/template.h"

namespace game {

struct Map {
  /// Label for the authors.
  std::string name;
  /// Label of the first objective, for the authors.
  std::string nameCondition1;
  /// Items of the first objective the chapter requires.
  int32_t condition1 = 0;
  /// Counter index (into GameController::theNumberOfItems) of the first objective.
  int32_t locationItem = 0;
  /// Label of the second objective, for the authors.
  std::string nameCondition2;
  /// Items of the second objective the chapter requires.
  int32_t condition2 = 0;
  /// Counter index of the second objective.
  int32_t locationItem2 = 0;
  /// The chapter's map; its root carries the MapController.
  dw::TemplateRef mapTemplate;
  /// Handed to the ad manager's countdown when the chapter starts.
  float showInter = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("nameCondition1", nameCondition1);
    v("condition1", condition1);
    v("locationItem", locationItem);
    v("nameCondition2", nameCondition2);
    v("condition2", condition2);
    v("locationItem2", locationItem2);
    v("mapTemplate", mapTemplate);
    v("showInter", showInter);
  }
};

}  // namespace game

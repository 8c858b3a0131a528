#pragma once
// Records the save-file tests and the fuzz target write and read.

#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dwtest {

/// One object of a map, as a save lists them.
struct MapEntry {
  std::string name;
  int visits = 0;
  float height = 0.0f;
  bool found = false;
  std::shared_ptr<MapEntry> next;  // objects may point at each other, cycles included
  template <class A>
  void serialize(A& a) {
    a(name, visits, height, found, next);
  }
};

/// A save holding a list of shared references to map objects.
struct MapSave {
  static constexpr std::string_view kSaveRecordName = "MapSave";
  std::vector<std::shared_ptr<MapEntry>> map;
  std::vector<int> scores;
  template <class A>
  void serialize(A& a) {
    a(map, scores);
  }
};

/// Another record, to be told apart from MapSave.
struct OptionsSave {
  static constexpr std::string_view kSaveRecordName = "OptionsSave";
  std::string language;
  template <class A>
  void serialize(A& a) {
    a(language);
  }
};

/// A recursive record: a hostile file can nest it as deep as it likes.
struct TreeSave {
  static constexpr std::string_view kSaveRecordName = "TreeSave";
  std::vector<std::shared_ptr<TreeSave>> children;
  template <class A>
  void serialize(A& a) {
    a(children);
  }
};

}  // namespace dwtest

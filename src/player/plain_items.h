#pragma once
// The items whose use the selection's dispatch handles on its own: they only mark what kind of
// item an object is, plus the few start steps and doors that differ from Items.

#include "player/items.h"

namespace game {

/// A battery for the remote control; it never opens a door.
class Batteries : public Items {
  DW_COMPONENT(Batteries, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
  /// Does nothing: a battery is no door.
  void MoveDoor() override {}
};

/// A phone; its start step does nothing, so it keeps no material.
class Phone : public Items {
  DW_COMPONENT(Phone, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
  void Start() override {}
};

/// The bow-tie key; its start step does nothing, so it keeps no material and no tint.
class BowTie : public Items {
  DW_COMPONENT(BowTie, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
  void Start() override {}
};

/// The bird-feed hatch: a plain Items door.
class FeedBird : public Items {
  DW_COMPONENT(FeedBird, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
};

/// A paper note: a plain Items.
class ShowPaper : public Items {
  DW_COMPONENT(ShowPaper, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
};

/// The toy door of a map: opens and moves as Items does.
class ItemFutileFullMap : public Items {
  DW_COMPONENT(ItemFutileFullMap, Items)
 public:
  template <class V>
  void Fields(V& v) {
    Items::Fields(v);
  }
};

}  // namespace game

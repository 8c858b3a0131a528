#pragma once
// RectMask: clips the drawing and the pointer hits of its object's descendants to its rect
// (axis-aligned on screen), for scrolling lists and windows.

#include "platform/core/component.h"

namespace dw {

class RectMask : public Component {
  DW_COMPONENT(RectMask, Component)
 public:
  template <class V>
  void Fields(V&) {}
};

}  // namespace dw

#pragma once
// Screen: the window's display mode as game code sees and asks for it.

namespace dw {

struct Screen {
  /// True while the window covers the display. The windowed runner sets it at start (from
  /// --fullscreen) and on F11, and applies a change written by game code before the next frame;
  /// headless it is only a value.
  static inline bool fullScreen = false;
};

}  // namespace dw

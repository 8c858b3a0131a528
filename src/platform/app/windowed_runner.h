#pragma once
// The windowed loop: an SDL2 window with an OpenGL 3.3 core context, the engine's frames paced
// to Time::targetFrameRate (vsync where the driver gives it, a frame cap in any case), focus
// changes passed on as application pause, closing the window as quit. F11 toggles full screen,
// F12 writes a screenshot, F3 shows the debug overlay. With no display it says so and returns 2
// at once, never waiting for one.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace dw {

class Engine;

struct WindowedOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Dronewalk";
  /// "T:FILE.png": a screenshot T seconds (wall clock) after the first frame. Those not yet
  /// taken when the run ends are taken on the last frame.
  std::vector<std::string> screenshots;
  /// Folder for F12 screenshots.
  std::string screenshotDir = ".";
  /// Stops after this many frames (0: when the window closes or the game quits).
  long long maxFrames = 0;
  /// Stops on the frame that brings the game clock (unscaled, so a paused game still ends) this
  /// many seconds past the start of the run (0: no limit). Frame times are capped, so after a
  /// stall the run lasts longer on the wall clock than in the game.
  double maxGameSeconds = 0.0;
  /// Called after every frame that reached the screen, with the frames run so far.
  std::function<void(long long frames)> afterFrame;
  /// Runs this many frames as fast as possible, then prints the median and 99th percentile
  /// frame times and the draw calls (0: a normal run).
  long long benchFrames = 0;
  /// With benchFrames: writes one CSV line per frame to this file (frame, wall and game seconds,
  /// the frame, engine, render and present times in ms); empty: none.
  std::string benchLog;
  /// Asks the driver to wait for the display's refresh.
  bool vsync = true;
  /// Receives every SDL event before the runner looks at it (the input backend's feed).
  std::function<void(const SDL_Event&)> onEvent;
  /// Draws the scenario bot's planned path in the debug overlay (F3).
  bool botView = false;
  /// When the program started (the "startup" trace line counts from here; default: the call).
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

struct WindowedResult {
  int status = 0;
  long long frames = 0;
  double seconds = 0.0;
  /// Frame times of the run in milliseconds (whole loop: events, frame, swap).
  double medianMs = 0.0;
  double p99Ms = 0.0;
  double meanDrawCalls = 0.0;
  int width = 0;
  int height = 0;
};

/// Runs `engine` in a window until it quits, the window closes or the frame limit is reached.
/// Adds the CameraSystem and the RenderSystem to the engine when they are missing. Returns 0
/// after a normal run, 2 when there is no display or no OpenGL 3.3 (having printed why) or a
/// screenshot request is malformed. The caller shuts the engine down afterwards.
int RunWindowed(Engine& engine, const WindowedOptions& options, WindowedResult* result = nullptr);

}  // namespace dw

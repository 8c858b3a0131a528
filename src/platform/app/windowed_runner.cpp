/*
 * Opens an SDL window with an OpenGL context, attaches the renderer and drives the engine frame by
 * frame until something asks to stop, then works out the run's statistics. The helpers ahead of
 * RunWindowed time the startup, guard against a display that hangs, release the SDL objects and
 * write screenshots. One pass of the loop handles events, full-screen and size changes, the engine
 * frame, screenshots, the swap, the bookkeeping and last the pacing wait. The context must be
 * current before the renderer attaches, and a normal run detaches the renderer before Window
 * destroys the context.
 */
#include "platform/app/windowed_runner.h"

#include "platform/app/debug_sources.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/profile.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/render/camera_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_drawing.h"

namespace dw {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInitTimeoutSeconds = 20;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Ms(Clock::time_point from, Clock::time_point to) { return Seconds(to - from) * 1000.0; }

// Wall-clock marks of opening the window, for the "startup" trace line.
struct StartupMarks {
  // Only entered takes the time at construction. The other marks stay at the clock's epoch until
  // RunWindowed sets them, which it has done by the time the first frame is traced.
  Clock::time_point entered = Clock::now(), display, window, context, renderer, drawn;
};

// Opening a display can block (an X server that never answers); the runner must not hang, so
// a watchdog ends the program with status 2 when the window takes too long to appear.
class InitWatchdog {
 public:
  InitWatchdog() : thread_([this] { Watch(); }) {}
  // Setting done_ under the mutex means the watcher either sees it before it sleeps or is woken by
  // the notify. Early returns while the window is being opened pass through here too, so a
  // reported failure also stops the countdown.
  ~InitWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The result is the predicate's value, so it is false only when the time ran out with done_
    // still unset; a spurious wakeup just goes back to waiting.
    if (!cv_.wait_for(lock, std::chrono::seconds(kInitTimeoutSeconds), [this] { return done_; })) {
      std::fprintf(stderr,
                   "dronewalk: the display did not answer within %d s; run with --headless "
                   "or under xvfb-run\n",
                   kInitTimeoutSeconds);
      // The main thread may still be stuck inside SDL here. _Exit skips static destructors and
      // atexit handlers, which could otherwise block on it or run under its feet.
      std::_Exit(2);
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  // Declared last so that the mutex, the condition variable and done_ are constructed before the
  // thread starts using them.
  std::thread thread_;
};

// Undoes the opening in reverse order, the context before its window and the video subsystem last.
// Each step is guarded, so a half-finished opening is cleaned up as well.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Returns the status itself, so a caller can store it in the result and return it in one
// statement.
int Fail(const std::string& what) {
  std::fprintf(stderr, "dronewalk: %s\n", what.c_str());
  return 2;
}

// The counter keeps names apart when two shots fall in the same second: the first ends in
// "-1.png", the next in "-2.png". An empty folder means the current one.
std::string F12Path(const std::string& dir, int& counter) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) /
                            ("dronewalk-" + std::string(stamp) + "-" + std::to_string(++counter) + ".png");
  return p.string();
}

// Only WritePng is given the error string, so an empty one is read as ReadPixels having had no
// picture to give.
bool Capture(RenderSystem& rs, const std::string& path) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  std::string error;
  if (!rs.ReadPixels(pixels, w, h) || !WritePng(path, w, h, pixels, error)) {
    Log("screenshot: {}", error.empty() ? "nothing drawn yet" : error);
    return false;
  }
  Log("screenshot: wrote {} ({}x{})", path, w, h);
  return true;
}

// Takes its own copy because it sorts, and picks an existing value without interpolating. For q =
// 0.5 over four values the index is 2, the third smallest; the clamp keeps q = 1 from running past
// the end.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

}  // namespace

int RunWindowed(Engine& engine, const WindowedOptions& options, WindowedResult* result) {
  WindowedResult local;
  // Without a result from the caller the figures go to a local, so the code below can write them
  // unconditionally.
  WindowedResult& out = result ? *result : local;
  out = {};

  // Parsed before any SDL call, so a malformed request ends the run without a window appearing.
  std::vector<ScreenshotRequest> shots;
  for (const std::string& s : options.screenshots) {
    ScreenshotRequest r;
    std::string error;
    if (!ParseScreenshotRequest(s, r, error)) return out.status = Fail(error);
    shots.push_back(r);
  }
  const bool bench = options.benchFrames > 0;
  // A benchmark's frame count replaces maxFrames; zero means no limit to the loop.
  const long long limit = bench ? options.benchFrames : options.maxFrames;

  StartupMarks marks;
  Window win;
  {
    InitWatchdog watchdog;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return out.status = Fail(std::string("no display available (") + SDL_GetError() +
                               "); run with --headless, or under xvfb-run");
    win.videoStarted = true;
    marks.display = Clock::now();
    // With no display SDL falls back to drivers that show nothing; the game would then run
    // unseen. They are used only when asked for by name (tests ask for "offscreen").
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
      return out.status = Fail("no display available (only the \"" + driver +
                               "\" video driver answered); run with --headless, or under xvfb-run");
    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!win.window)
      return out.status = Fail(std::string("cannot open a window (") + SDL_GetError() +
                               "); run with --headless, or under xvfb-run");
    marks.window = Clock::now();
    win.context = SDL_GL_CreateContext(win.window);
    marks.context = Clock::now();
    if (!win.context)
      return out.status = Fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
  }
  SDL_GL_MakeCurrent(win.window, win.context);
  // Without vsync (Xvfb, some drivers) the frame cap below does the pacing alone.
  if (SDL_GL_SetSwapInterval(options.vsync && !bench ? 1 : 0) != 0 && options.vsync && !bench)
    Log("window: no vsync here ({}); pacing with a frame cap", SDL_GetError());

  if (!engine.GetSystem<CameraSystem>()) engine.AddSystem<CameraSystem>(SystemOrder::kCameras);
  RenderSystem* rs = engine.GetSystem<RenderSystem>();
  if (!rs) rs = &engine.AddSystem<RenderSystem>(SystemOrder::kRender, engine);
  std::string error;
  if (!rs->AttachGpu(error)) return out.status = Fail("the renderer cannot start: " + error);
  // The UI is drawn over the scene and sized to the drawable area; headless runs never get here.
  InstallUiDrawing(engine);
  InstallDebugLineSources(engine);
  if (options.botView) InstallBotPathLines(engine);
  marks.renderer = Clock::now();

  // One line of the bench log: when the frame ran, and where its time went.
  struct FrameLog {
    // wall and game are in seconds, the rest in milliseconds. engine and present split frame at
    // the moment engine.Frame returns, so they add up to it: 5.0 and 2.0 give a frame of 7.0.
    double wall, game, frame, engine, render, present;
  };
  std::vector<FrameLog> frameLog;
  // The reservation is also the switch for logging: the loop adds a line only while capacity is
  // left, so without it nothing is recorded, and with it the vector does not reallocate between
  // timed frames.
  if (bench && !options.benchLog.empty())
    frameLog.reserve(static_cast<size_t>(std::min<long long>(limit, 1 << 22)));
  const int renderSlot = bench ? Profiler::Slot("RenderSystem.Render") : -1;
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(std::min<long long>(limit > 0 ? limit : 4096, 1 << 20)));
  double drawCalls = 0.0;
  bool focusLost = false;
  bool f12 = false;
  bool isFullscreen = options.fullscreen;
  // Screen::fullScreen is the wish and isFullscreen the window's state. The loop compares them
  // after the events, so F11 and a change made elsewhere through Screen take the same path.
  Screen::fullScreen = isFullscreen;
  int f12Counter = 0;
  const Clock::time_point start = Clock::now();
  const double gameStart = Time::unscaledTime;
  Clock::time_point last = start, deadline = start;
  long long frames = 0;

  while (!engine.quitRequested()) {
    const Clock::time_point frameStart = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (options.onEvent) options.onEvent(e);
      if (e.type == SDL_QUIT) {
        engine.Quit();
      } else if (e.type == SDL_WINDOWEVENT) {
        // focusLost keeps the pause calls paired: a second loss in a row, or a gain with no loss
        // before it, is ignored.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !focusLost) {
          focusLost = true;
          engine.SetApplicationPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusLost) {
          focusLost = false;
          engine.SetApplicationPaused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          engine.Quit();
        }
      } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_F11) {
          Screen::fullScreen = !isFullscreen;
        } else if (e.key.keysym.sym == SDLK_F12) {
          // Only noted here; the picture is taken after this pass has run its engine frame.
          f12 = true;
        } else if (e.key.keysym.sym == SDLK_F3) {
          rs->debugOverlay().Toggle();
        }
      }
    }
    if (engine.quitRequested()) break;
    if (Screen::fullScreen != isFullscreen) {
      isFullscreen = Screen::fullScreen;
      SDL_SetWindowFullscreen(win.window, isFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win.window, &w, &h);
    rs->SetDrawableSize(w, h);
    // The first frame has no predecessor to measure from, so it gets a nominal sixtieth of a
    // second.
    float dt = frames == 0 ? 1.0f / 60.0f : static_cast<float>(Seconds(frameStart - last));
    last = frameStart;
    const double wall = Seconds(frameStart - start);
    // The engine adds the frame time itself; this keeps real time equal to the wall clock.
    Time::realtimeSinceStartup = wall - std::clamp(dt, 0.0f, Time::kMaxDeltaTime);
    // Scopes are timed for the overlay's figures and the benchmark's report only.
    Profiler::SetEnabled(bench || rs->debugOverlay().visible());
    engine.Frame(dt);
    const Clock::time_point framed = Clock::now();
    if (frames == 0) marks.drawn = framed;
    ++frames;
    // Like the frame times, the profile leaves out the first frames (shaders, uploads).
    if (bench && frames == 10 && limit > 20) Profiler::Reset();
    drawCalls += rs->stats().drawCalls;

    // Settled before the swap so that outstanding screenshots can still be taken in this pass. The
    // 1e-9 absorbs rounding in the summed game clock: 0.99999999995 s counts as having reached 1
    // s. A benchmark ignores the game-time limit.
    const bool lastFrame = engine.quitRequested() || (limit > 0 && frames >= limit) ||
                           (!bench && options.maxGameSeconds > 0 &&
                            Time::unscaledTime - gameStart >= options.maxGameSeconds - 1e-9);
    for (ScreenshotRequest& s : shots) {
      // wall is the frame's start time. A shot asked for at 2 s is passed over by a frame starting
      // at 1.995 s and taken by one starting at 2.011 s; the last frame takes whatever remains.
      if (s.taken || (s.seconds > wall && !lastFrame)) continue;
      if (s.seconds > wall) Log("screenshot: the run ends before {} s; taking {} now", s.seconds, s.path);
      s.taken = true;
      Capture(*rs, s.path);
    }
    if (f12) {
      f12 = false;
      Capture(*rs, F12Path(options.screenshotDir, f12Counter));
    }
    SDL_GL_SwapWindow(win.window);
    // Some drivers queue frames without waiting; a benchmark must count the finished work.
    if (bench) rs->Finish();
    const Clock::time_point presented = Clock::now();
    double ms = Seconds(presented - frameStart) * 1000.0;
    frameMs.push_back(ms);
    if (frameLog.capacity() > frameLog.size())
      frameLog.push_back({wall, Time::unscaledTime, ms, Seconds(framed - frameStart) * 1000.0,
                          renderSlot >= 0 ? Profiler::scope(renderSlot).lastFrameMs : 0.0,
                          Seconds(presented - framed) * 1000.0});
    // The frame times leave out the pacing wait; the frame rate counts what reached the screen.
    rs->debugOverlay().RecordFrame(static_cast<float>(ms));
    rs->debugOverlay().RecordPresented(Seconds(presented - start));
    if (frames == 1)
      DW_TRACE("startup",
               "before the window {:.1f} ms, display {:.1f} ms, window {:.1f} ms, GL context {:.1f} ms, "
               "renderer {:.1f} ms, first frame {:.1f} ms, presented {:.1f} ms after start",
               Ms(options.started, marks.entered), Ms(marks.entered, marks.display),
               Ms(marks.display, marks.window), Ms(marks.window, marks.context),
               Ms(marks.context, marks.renderer), Ms(marks.renderer, marks.drawn),
               Ms(options.started, presented));
    // Comes before the lastFrame test, so the callback also sees the final frame.
    if (options.afterFrame) options.afterFrame(frames);
    if (lastFrame) break;

    if (!bench && Time::targetFrameRate > 0) {
      auto period = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / Time::targetFrameRate));
      // Advancing from the previous deadline, not from now, stops oversleeping from adding up.
      // With a 20 ms period and a deadline at 100 ms, a frame ending at 115 ms does not sleep and
      // the next still aims at 120; one ending at 121 ms moves the deadline to 121.
      deadline += period;
      Clock::time_point now = Clock::now();
      // After a stall, start the cadence afresh instead of racing to catch up.
      if (deadline + period < now) deadline = now;
      else std::this_thread::sleep_until(deadline);
    }
  }

  Profiler::SetEnabled(false);
  out.frames = frames;
  out.seconds = Seconds(Clock::now() - start);
  SDL_GL_GetDrawableSize(win.window, &out.width, &out.height);
  // The first frames compile shaders and upload meshes; leave them out of the statistics.
  std::vector<double> measured(frameMs.begin() + (frameMs.size() > 20 ? 10 : 0), frameMs.end());
  // With 21 frames the first 10 are dropped and 11 are measured; with 20 or fewer all of them
  // count.
  out.medianMs = Percentile(measured, 0.5);
  out.p99Ms = Percentile(measured, 0.99);
  // Unlike the frame times, this mean includes the first frames.
  out.meanDrawCalls = frames > 0 ? drawCalls / static_cast<double>(frames) : 0.0;
  if (bench)
    std::printf("bench: %lld frames at %dx%d: median %.2f ms, p99 %.2f ms, %.0f draw calls per frame\n",
                out.frames, out.width, out.height, out.medianMs, out.p99Ms, out.meanDrawCalls);
  if (!options.benchLog.empty()) {
    // A log that cannot be opened is only reported; the run still returns 0.
    if (std::FILE* f = std::fopen(options.benchLog.c_str(), "w")) {
      std::fprintf(f, "frame,wall_s,game_s,frame_ms,engine_ms,render_ms,present_ms\n");
      for (size_t i = 0; i < frameLog.size(); ++i) {
        const FrameLog& l = frameLog[i];
        std::fprintf(f, "%zu,%.4f,%.4f,%.3f,%.3f,%.3f,%.3f\n", i, l.wall, l.game, l.frame, l.engine, l.render,
                     l.present);
      }
      std::fclose(f);
    } else {
      Log("bench: cannot write {}", options.benchLog);
    }
  }
  // Done while the context still exists, since win is destroyed only on return.
  rs->DetachGpu();
  out.status = 0;
  return 0;
}

}  // namespace dw

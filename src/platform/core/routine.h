#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   dw::Routine Door::IeMoveDoor() {
//     co_await dw::Wait(1.0f);          // scaled game time; frozen at time scale 0
//     co_await dw::WaitRealtime(0.5f);  // unscaled time
//     co_await dw::NextFrame();
//     co_await dw::NextFixedStep();
//     co_await dw::WaitUntil([this] { return opened; });
//     co_await IeOther();               // runs another routine and waits until it ends
//   }
//   StartRoutine(IeMoveDoor());
//
// A wait never resumes in the frame that began it. Wait(s) resumes in the first frame whose game
// time is at least the game time of the frame that began the wait plus s.

#include <coroutine>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace dw {

class Component;
class RoutineScheduler;

enum class WaitKind { None, Seconds, Realtime, NextFrame, FixedStep, Until, Routine };

/// What a routine waits for; made by Wait(), WaitRealtime(), NextFrame(), ...
struct WaitFor {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0.0;
  std::function<bool()> predicate;
};

inline WaitFor Wait(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline WaitFor WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline WaitFor NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
inline WaitFor NextFixedStep() { return {WaitKind::FixedStep, 0.0, {}}; }
inline WaitFor WaitUntil(std::function<bool()> predicate) {
  return {WaitKind::Until, 0.0, std::move(predicate)};
}

enum class RoutineState { Created, Waiting, Running, Stopped, Done };

struct RoutinePromise;

/// A handle to a timed sequence; copies share the same sequence. Keep one in a field to stop
/// it and start it again later.
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  Routine(const Routine& other) : p_(other.p_) { AddRef(); }
  Routine(Routine&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Routine() { Release(); }

  /// True when this handle holds a sequence.
  explicit operator bool() const { return p_ != nullptr; }
  /// True while the sequence is scheduled (waiting or running).
  bool IsRunning() const;
  /// True once the sequence has run to its end.
  bool IsDone() const;
  RoutineState state() const;
  friend bool operator==(const Routine& a, const Routine& b) { return a.p_ == b.p_; }

  RoutinePromise* promise() const { return p_; }

 private:
  friend class RoutineScheduler;
  friend struct RoutinePromise;
  explicit Routine(RoutinePromise* p);
  void AddRef();
  void Release();

  RoutinePromise* p_ = nullptr;
};

/// The state of one sequence (the coroutine's promise).
struct RoutinePromise {
  int refs = 0;
  RoutineState state = RoutineState::Created;
  Component* owner = nullptr;
  ObjectId ownerId;
  WaitFor wait;
  double until = 0.0;
  long long beginFrame = 0;
  long long beginFixedStep = 0;
  RoutinePromise* awaited = nullptr;  // the routine this one waits for
  RoutinePromise* waiter = nullptr;   // the routine waiting for this one
  bool inScheduler = false;
  RoutineScheduler* scheduler = nullptr;

  /// Frames come from blocks kept for reuse once a routine of about the same size has ended, so
  /// starting a routine allocates only while the game holds more routines than it did before.
  /// Routines are made and ended on the main thread.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  Routine get_return_object() { return Routine(this); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct WaitAwaiter {
    RoutinePromise* self;
    WaitFor spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) noexcept;
    void await_resume() noexcept {}
  };
  WaitAwaiter await_transform(WaitFor w) { return {this, std::move(w)}; }

  struct RoutineAwaiter {
    RoutinePromise* self;
    Routine child;
    bool await_ready() noexcept;
    bool await_suspend(Routine::Handle) noexcept;
    void await_resume() noexcept {}
  };
  RoutineAwaiter await_transform(Routine child) { return {this, std::move(child)}; }
};

inline Routine::Routine(RoutinePromise* p) : p_(p) { AddRef(); }
inline void Routine::AddRef() {
  if (p_) ++p_->refs;
}

/// Runs the routines of one engine. Owned by the engine; game code uses Component::StartRoutine.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts (or resumes a stopped) routine owned by `owner` and runs it to its first wait.
  void Start(Component* owner, const Routine& routine);
  void Stop(const Routine& routine);
  void StopAll(const Component* owner);
  /// Resumes the routines whose waits are due at the routine step of the frame.
  void ResumeFrame();
  /// Resumes the routines waiting for the fixed step that has just run.
  void ResumeFixedStep();
  /// Number of the fixed steps run so far.
  long long fixedStepCount() const { return fixedSteps_; }
  /// Number of routines that are waiting or running.
  int RunningCount() const;
  /// Ends and frees every routine.
  void Clear();

 private:
  friend struct RoutinePromise;
  using Promise = RoutinePromise;
  bool IsDue(const Promise& p) const;
  void Run(Promise* p);
  void Compact();

  std::vector<Promise*> entries_;  // each holds one reference
  std::vector<Promise*> removed_;  // scratch for Compact
  int depth_ = 0;                  // > 0 while routines run; no compaction then
  bool dirty_ = false;
  long long fixedSteps_ = 0;
};

}  // namespace dw

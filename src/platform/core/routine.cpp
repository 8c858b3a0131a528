/*
 * Runs coroutines that suspend on waits and resumes them from a per-frame and a per-fixed-step
 * pass. Start runs a routine at once up to its first wait; the awaiters record what it waits for,
 * and ResumeFrame or ResumeFixedStep calls Run once IsDue agrees. A routine that awaits another is
 * resumed by the child's final suspend instead. Handles and the scheduler's entry list share
 * ownership of a frame by counting references. Ended entries leave the list in Compact, which the
 * run and stop paths hold back until depth_ returns to zero.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <new>

#include "platform/core/assert.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace dw {
namespace {
// Waits compare against frame times that are sums of float steps; a microsecond of slack keeps
// a wait of exactly N frames from slipping to N + 1.
constexpr double kTimeSlack = 1e-6;

// Ended frames wait on one free list per size class (multiples of kFrameGrain bytes) for the next
// routine of that class; larger frames go straight to the heap. Under AddressSanitizer every frame
// does, so that a use of an ended frame is still reported.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;  // frames of up to 4 KiB are kept
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif

struct FreeFrame {
  FreeFrame* next;
};

// Never destroyed: routines held by static objects may end after the other statics are gone.
FreeFrame** FreeFrames() {
  static FreeFrame** lists = new FreeFrame*[kFrameClasses]();
  return lists;
}

// Rounds up to whole grains: 64 bytes give class 0, 100 bytes give class 1 (a 128-byte block), and
// 4096 bytes give class 63, the last one kept.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }
}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!kKeepFrames || c >= kFrameClasses) return ::operator new(size);
  FreeFrame*& head = FreeFrames()[c];
  if (FreeFrame* frame = head) {
    head = frame->next;
    return frame;
  }
  // Allocates the full class size rather than the request, since a larger frame of the same class
  // may reuse the block later.
  return ::operator new((c + 1) * kFrameGrain);
}

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (!kKeepFrames || c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  FreeFrame*& head = FreeFrames()[c];
  // The link is written into the ended frame's own memory, so keeping a frame needs no allocation.
  head = new (frame) FreeFrame{head};
}

// An empty handle is neither running nor done, while state() reports Done for it.
bool Routine::IsRunning() const {
  return p_ && (p_->state == RoutineState::Waiting || p_->state == RoutineState::Running);
}
bool Routine::IsDone() const { return p_ && p_->state == RoutineState::Done; }
RoutineState Routine::state() const { return p_ ? p_->state : RoutineState::Done; }

void Routine::Release() {
  if (p_ && --p_->refs == 0) Handle::from_promise(*p_).destroy();
  p_ = nullptr;
}

void RoutinePromise::unhandled_exception() { DW_ASSERT(false, "a routine threw an exception"); }

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutinePromise& p = h.promise();
  p.state = RoutineState::Done;
  // The entry stays listed for now; the flag makes the outermost Run or resume pass compact the
  // list.
  if (p.scheduler) p.scheduler->dirty_ = true;
  RoutinePromise* w = std::exchange(p.waiter, nullptr);
  // A waiter that was stopped, or has since moved on to another wait, must not be woken by this
  // ending.
  if (w && w->state == RoutineState::Waiting && w->awaited == &p) {
    w->awaited = nullptr;
    w->wait = WaitFor{WaitKind::None, 0.0, {}};
    w->state = RoutineState::Running;
    // Returning the waiter's handle transfers control straight to it, so it continues in the same
    // pass instead of a frame later. The no-op handle below returns to whoever called resume().
    return Routine::Handle::from_promise(*w);
  }
  return std::noop_coroutine();
}

void RoutinePromise::WaitAwaiter::await_suspend(Routine::Handle) noexcept {
  RoutinePromise& p = *self;
  p.wait = std::move(spec);
  // The starting frame and step are noted so that IsDue can demand a later one. For the timed
  // kinds, until is a deadline: 0.5 seconds begun at time 2.0 gives 2.5.
  p.beginFrame = Time::frameCount;
  p.beginFixedStep = p.scheduler ? p.scheduler->fixedStepCount() : 0;
  if (p.wait.kind == WaitKind::Seconds) p.until = Time::time + p.wait.seconds;
  if (p.wait.kind == WaitKind::Realtime) p.until = Time::unscaledTime + p.wait.seconds;
  // A routine stopped while it ran stays stopped.
  if (p.state == RoutineState::Running) p.state = RoutineState::Waiting;
}

bool RoutinePromise::RoutineAwaiter::await_ready() noexcept {
  RoutinePromise* c = child.p_;
  if (!c) return true;
  // Start runs the child up to its first wait, so a child that never waits is already Done at the
  // return below and the parent goes on without suspending.
  if (c->state == RoutineState::Created && self->scheduler && self->owner)
    self->scheduler->Start(self->owner, child);
  return c->state == RoutineState::Done;
}

bool RoutinePromise::RoutineAwaiter::await_suspend(Routine::Handle) noexcept {
  RoutinePromise& p = *self;
  p.awaited = child.p_;
  child.p_->waiter = &p;
  // IsDue is false for this kind of wait; the child's FinalAwaiter wakes the parent through the
  // waiter pointer set above.
  p.wait = WaitFor{WaitKind::Routine, 0.0, {}};
  if (p.state == RoutineState::Running) p.state = RoutineState::Waiting;
  return true;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Start(Component* owner, const Routine& routine) {
  Promise* p = routine.p_;
  if (!p) return;
  if (p->state == RoutineState::Done) {
    Log("StartRoutine: the routine has already ended");
    return;
  }
  if (p->state == RoutineState::Waiting || p->state == RoutineState::Running) {
    Log("StartRoutine: the routine is already running");
    return;
  }
  p->owner = owner;
  // The id is kept beside the pointer so that the resume passes can tell whether the owner is gone
  // without touching it.
  p->ownerId = owner ? owner->id() : ObjectId{};
  p->scheduler = this;
  // A routine stopped and started again before Compact ran is still listed. Adding it twice would
  // take a second reference and visit it twice per pass.
  if (!p->inScheduler) {
    p->inScheduler = true;
    ++p->refs;
    entries_.push_back(p);
  }
  Run(p);
}

void RoutineScheduler::Run(Promise* p) {
  // Starting again skips whatever was left of the wait it was stopped in.
  if (p->awaited) {
    if (p->awaited->waiter == p) p->awaited->waiter = nullptr;
    p->awaited = nullptr;
  }
  p->wait = WaitFor{WaitKind::None, 0.0, {}};
  p->state = RoutineState::Running;
  // While depth_ is above zero a pass may be walking entries_ and routines may be executing, so
  // nothing is removed or destroyed until the outermost call finishes.
  ++depth_;
  Routine::Handle::from_promise(*p).resume();
  --depth_;
  if (depth_ == 0 && dirty_) Compact();
}

void RoutineScheduler::Stop(const Routine& routine) {
  Promise* p = routine.p_;
  if (!p || !(p->state == RoutineState::Waiting || p->state == RoutineState::Running)) return;
  // Stopping only marks the routine, because it may be stopping itself and its frame must outlive
  // the current resume.
  p->state = RoutineState::Stopped;
  dirty_ = true;
  if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  bool any = false;
  for (Promise* p : entries_) {
    if (p->owner == owner && (p->state == RoutineState::Waiting || p->state == RoutineState::Running)) {
      p->state = RoutineState::Stopped;
      any = true;
    }
  }
  if (any) {
    dirty_ = true;
    if (depth_ == 0) Compact();
  }
}

bool RoutineScheduler::IsDue(const Promise& p) const {
  switch (p.wait.kind) {
    case WaitKind::None: return true;
    case WaitKind::Seconds:
      // At time scale 0 a scaled wait does not end, even past its deadline. The frame test makes a
      // wait of zero seconds last until a later frame.
      return Time::timeScale > 0.0f && Time::frameCount > p.beginFrame && Time::time + kTimeSlack >= p.until;
    case WaitKind::Realtime:
      return Time::frameCount > p.beginFrame && Time::unscaledTime + kTimeSlack >= p.until;
    case WaitKind::NextFrame: return Time::frameCount > p.beginFrame;
    // Without a predicate this acts like NextFrame.
    case WaitKind::Until: return Time::frameCount > p.beginFrame && (!p.wait.predicate || p.wait.predicate());
    case WaitKind::FixedStep: return fixedSteps_ > p.beginFixedStep;
    case WaitKind::Routine: return false;
  }
  return false;
}

void RoutineScheduler::ResumeFrame() {
  ++depth_;
  // Routines started during the loop are appended past n; they have already run to their first
  // wait and are left for the next pass. Indexing, unlike iterators, survives the vector growing.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Promise* p = entries_[i];
    if (p->state != RoutineState::Waiting || p->wait.kind == WaitKind::FixedStep) continue;
    // A routine started with a null owner has an unset id, so it is stopped here as well.
    if (!Object::Resolve(p->ownerId)) {
      p->state = RoutineState::Stopped;
      dirty_ = true;
      continue;
    }
    if (IsDue(*p)) Run(p);
  }
  --depth_;
  if (depth_ == 0 && dirty_) Compact();
}

void RoutineScheduler::ResumeFixedStep() {
  // Counted before the loop, so a wait begun while step 8 is processed records 8 and is due in
  // step 9.
  ++fixedSteps_;
  ++depth_;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Promise* p = entries_[i];
    if (p->state == RoutineState::Waiting && p->wait.kind == WaitKind::FixedStep && IsDue(*p) &&
        Object::Resolve(p->ownerId))
      Run(p);
  }
  --depth_;
  if (depth_ == 0 && dirty_) Compact();
}

int RoutineScheduler::RunningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Promise* p) {
    return p->state == RoutineState::Waiting || p->state == RoutineState::Running;
  }));
}

void RoutineScheduler::Compact() {
  dirty_ = false;
  std::vector<Promise*>& removed = removed_;
  // Live routines keep their order at the front, the rest move to `removed` in theirs (by hand:
  // a stable partition would take a temporary buffer every time).
  removed.clear();
  size_t kept = 0;
  for (Promise* p : entries_) {
    if (p->state == RoutineState::Waiting || p->state == RoutineState::Running) entries_[kept++] = p;
    else removed.push_back(p);
  }
  entries_.resize(kept);
  for (Promise* p : removed) {
    // Lets a later Start list the routine again. Only the list's reference is dropped: a stopped
    // routine that a handle still holds keeps its frame and can continue from where it was
    // suspended.
    p->inScheduler = false;
    if (--p->refs == 0) Routine::Handle::from_promise(*p).destroy();
  }
  removed.clear();
}

void RoutineScheduler::Clear() {
  // No entry is live after this, so Compact empties the list and gives up every reference it held.
  for (Promise* p : entries_)
    if (p->state == RoutineState::Waiting || p->state == RoutineState::Running)
      p->state = RoutineState::Stopped;
  Compact();
}

}  // namespace dw

/*
 * Runs the frame loop and owns the scene objects and the systems that work beside them. Activating
 * an object runs Awake and OnEnable on its components and queues those with frame hooks for Start;
 * a component joins the per-frame lists once it has started. Hooks may change the scene while it
 * is being walked, so loops go by index, lists keep null holes until no walk is active, and queued
 * work refers to objects by id. Destroy requests and scene changes made inside a frame wait until
 * the systems have rendered.
 */
#include "platform/core/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/profile.h"
#include "platform/core/trace.h"

namespace dw {
namespace {
// These slots index lists_, kListHooks and Component::listIndex_ alike, so all three must keep the
// same order.
constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
// Shared by the (re-entrant) walks over a tree (activation, destruction): each walk pushes its children above
// the part its callers use and pops them before it returns.
std::vector<Transform*>& TreeWalkStack() {
  static std::vector<Transform*> stack;
  return stack;
}
constexpr uint32_t kListHooks[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
constexpr uint32_t kAnyFrameHook = kHookStart | kHookUpdate | kHookFixedUpdate | kHookLateUpdate;
// Absorbs rounding in the fixed-step sum: with a step of 0.02, an accumulator at 0.0199999 still
// runs its step now and not a frame later.
constexpr double kTimeSlack = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 17;  // 0.333 s of frame / 0.02 s, rounded up
// The system phases the profiler times, in the order of SystemEntry::profile.
enum Phase { kFixedStepPhase, kInputPhase, kAdvancePhase, kLateFramePhase, kRenderPhase, kEndFramePhase };

// The type name of a system without its namespaces ("PhysicsWorld"), for profile figures.
std::string SystemName(const EngineSystem& system) {
  // typeid on a reference to a polymorphic object gives its dynamic type, so the name is that of
  // the concrete system.
  const char* raw = typeid(system).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : raw;
  // The demangler allocates its result with malloc, so it is released with free, which also
  // accepts null.
  std::free(demangled);
  size_t templateArgs = name.find('<');
  // Searching back from the first '<' ignores namespaces inside template arguments:
  // "a::Box<b::Item>" becomes "Box<b::Item>".
  size_t colon = name.rfind("::", templateArgs);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

Engine::Engine() {
  DW_ASSERT(current_ == nullptr, "only one engine runs at a time");
  current_ = this;
  Time::Reset();
}

Engine::~Engine() {
  // Shutdown runs while current_ is still set, so OnDestroy and OnApplicationQuit hooks can reach
  // the engine through Get.
  Shutdown();
  if (current_ == this) current_ = nullptr;
}

Engine& Engine::Get() {
  DW_ASSERT(current_ != nullptr, "no engine is running");
  return *current_;
}
Engine* Engine::Current() { return current_; }

void Engine::Frame(float dt) {
  if (inFrame_) {
    Log("Engine::Frame called from inside a frame; ignored");
    return;
  }
  // While this is set, LoadScene only records its request, and LoadPendingScene carries it out
  // near the end of the frame.
  inFrame_ = true;
  // The clamped value feeds the unscaled clocks too, so after a long stall all of these clocks
  // advance by at most kMaxDeltaTime.
  dt = std::clamp(dt, 0.0f, Time::kMaxDeltaTime);
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::unscaledTime += dt;
  Time::realtimeSinceStartup += dt;
  ++Time::frameCount;

  DrainPosted();
  RunStarts();
  RunFixedSteps();
  for (auto& s : systems_) {
    ProfileScope scope(s.profile[kInputPhase]);
    s.system->Input();
  }
  {
    DW_PROFILE_SCOPE("Update");
    Walk(lists_[kUpdate], kUpdate, &Component::Update);
  }
  RunInvokes();
  routines_.ResumeFrame();
  for (auto& s : systems_) {
    ProfileScope scope(s.profile[kAdvancePhase]);
    s.system->Advance(Time::deltaTime, Time::unscaledDeltaTime);
  }
  {
    DW_PROFILE_SCOPE("LateUpdate");
    Walk(lists_[kLate], kLate, &Component::LateUpdate);
  }
  for (auto& s : systems_) {
    ProfileScope scope(s.profile[kLateFramePhase]);
    s.system->LateFrame();
  }
  for (auto& s : systems_) {
    ProfileScope scope(s.profile[kRenderPhase]);
    s.system->Render();
  }
  // Destroyed objects go after Render, so one passed to Destroy in Update still exists during
  // LateUpdate and the systems' late phases.
  ProcessDestroys();
  LoadPendingScene();
  for (auto& s : systems_) {
    ProfileScope scope(s.profile[kEndFramePhase]);
    s.system->EndFrame();
  }
  Trace::Flush();
  if (Profiler::enabled()) Profiler::EndFrame();
  inFrame_ = false;
}

void Engine::DrainPosted() {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (posted_.empty()) return;
    // The swap lets the work run without the lock: it may call Post itself, and what it posts
    // waits for the next drain.
    std::swap(posted_, postedScratch_);
  }
  for (auto& work : postedScratch_) work();
  postedScratch_.clear();
}

void Engine::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void Engine::RunStarts() {
  // Components made or enabled by a Start get their own Start in this same step.
  while (!pendingStart_.empty()) {
    std::swap(pendingStart_, startScratch_);
    for (ObjectId id : startScratch_) {
      auto* c = static_cast<Component*>(Object::Resolve(id));
      // The entry is an id because the component may have been deleted since it was queued.
      if (!c || !c->pendingStart_) continue;
      c->pendingStart_ = false;
      // A component disabled before its Start is dropped here with pendingStart_ cleared, so the
      // next EnableComponent queues it again.
      if (!c->onEnableRan_ || c->started_) continue;
      // Set before the call, so a Start that disables and re-enables its own component joins the
      // lists directly and is not queued for a second Start.
      c->started_ = true;
      c->Start();
      if (c->onEnableRan_) JoinLists(c);
    }
    startScratch_.clear();
  }
}

void Engine::RunFixedSteps() {
  // At time scale zero neither FixedUpdate, the systems' FixedStep nor routines waiting for a
  // fixed step run.
  if (Time::timeScale <= 0.0f) return;
  fixedAccumulator_ += Time::deltaTime;
  const float frameDelta = Time::deltaTime;
  int steps = 0;
  // With a step of 0.02 and an empty accumulator, a frame of 0.05 runs two steps and carries 0.01
  // over to the next frame.
  while (fixedAccumulator_ + kTimeSlack >= Time::fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    // Hooks that read Time::deltaTime inside a step see the step length; the frame's own value is
    // put back after the loop.
    Time::deltaTime = Time::fixedDeltaTime;
    {
      DW_PROFILE_SCOPE("FixedUpdate");
      Walk(lists_[kFixed], kFixed, &Component::FixedUpdate);
    }
    for (auto& s : systems_) {
      ProfileScope scope(s.profile[kFixedStepPhase]);
      s.system->FixedStep(Time::fixedDeltaTime);
    }
    routines_.ResumeFixedStep();
    ++steps;
  }
  // On reaching the limit the backlog is dropped, so one slow frame does not load the following
  // ones with catch-up steps.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;
  Time::deltaTime = frameDelta;
}

// Calls one hook on each component of a list. The walking count covers a walk begun inside another
// on the same list: entries move only when the outermost one is not running, since moving them
// would make an active loop skip or repeat components.
void Engine::Walk(HookList& list, int slot, void (Component::*hook)()) {
  if (list.walking == 0 && list.holes > 0) Compact(list, slot);
  ++list.walking;
  // Components joining during the walk wait for the next frame.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index each time, because a hook that adds components may reallocate the vector; null
    // marks one that has left.
    Component* c = list.items[i];
    if (c) (c->*hook)();
  }
  --list.walking;
  if (list.walking == 0 && list.holes > 0) Compact(list, slot);
}

// Closes the holes in order and rewrites the stored positions: [A, null, B] becomes [A, B], and
// B's index goes from 2 to 1. Writing never passes reading, so no unread entry is lost.
void Engine::Compact(HookList& list, int slot) {
  size_t out = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->listIndex_[slot] = static_cast<int>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.holes = 0;
}

// Called on enabling and again after Start. An unstarted component with any frame hook is queued
// for RunStarts; a started one enters the list of each hook its type overrides.
void Engine::JoinLists(Component* c) {
  if (!c->started_) {
    if (c->hooks_ & kAnyFrameHook) {
      if (!c->pendingStart_) {
        c->pendingStart_ = true;
        pendingStart_.push_back(c->id());
      }
    } else {
      // With no Start and no frame hooks there is nothing to wait for, so it counts as started at
      // once.
      c->started_ = true;
    }
    return;
  }
  for (int slot = 0; slot < 3; ++slot) {
    // An index of zero or more means it is already in that list, so a repeated call adds no
    // duplicate.
    if (!(c->hooks_ & kListHooks[slot]) || c->listIndex_[slot] >= 0) continue;
    c->listIndex_[slot] = static_cast<int>(lists_[slot].items.size());
    lists_[slot].items.push_back(c);
  }
}

void Engine::LeaveLists(Component* c) {
  for (int slot = 0; slot < 3; ++slot) {
    int i = c->listIndex_[slot];
    if (i < 0) continue;
    // A hole is left instead of erasing, since a walk may be in progress; the stored index makes
    // leaving independent of the list's length.
    lists_[slot].items[static_cast<size_t>(i)] = nullptr;
    ++lists_[slot].holes;
    c->listIndex_[slot] = -1;
  }
}

void Engine::EnableComponent(Component* c) {
  if (c->onEnableRan_) return;
  // The flag goes up before the hook, so an OnEnable that disables its own component gets a
  // matching OnDisable, and the check below then keeps it out of the lists.
  c->onEnableRan_ = true;
  c->OnEnable();
  if (c->onEnableRan_) JoinLists(c);
}

void Engine::DisableComponent(Component* c) {
  if (!c->onEnableRan_) return;
  c->onEnableRan_ = false;
  // Leaving comes before OnDisable, so if that hook enables the component again, the new list
  // entries are kept.
  LeaveLists(c);
  c->OnDisable();
}

// Wakes an object's components, then its children, so a parent's Awake and OnEnable run before
// those of its children. Components already awake get only OnEnable.
void Engine::ActivateTree(SceneObject* o) {
  o->activeInHierarchy_ = true;
  // The size is read on each pass because a hook may add components; those were already woken by
  // OnComponentAdded and are not woken twice.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    if (!o->activeInHierarchy_) return;  // a hook deactivated it again
    Component* c = o->components_[i];
    if (!c->awake_) {
      c->awake_ = true;
      c->Awake();
    }
    if (o->activeInHierarchy_ && c->enabled_ && !c->onEnableRan_) EnableComponent(c);
  }
  // The children as they were when the walk began (hooks may re-parent them), kept on a shared
  // stack so that walking a tree allocates nothing once the stack has grown.
  std::vector<Transform*>& stack = TreeWalkStack();
  const size_t base = stack.size();
  stack.insert(stack.end(), o->transform_->children_.begin(), o->transform_->children_.end());
  // A nested call pushes above this part and shrinks the stack back before returning, so the bound
  // still ends at this object's children. Indexing also survives a reallocation by the nested
  // call.
  for (size_t i = base; i < stack.size() && o->activeInHierarchy_; ++i) {
    Transform* t = stack[i];
    SceneObject* child = t->gameObject();
    // Earlier hooks may have moved this child elsewhere, switched it off or activated it already;
    // in each case it is passed over.
    if (t->parent_ == o->transform_ && child->activeSelf_ && !child->activeInHierarchy_) ActivateTree(child);
  }
  stack.resize(base);
}

void Engine::DeactivateTree(SceneObject* o) {
  o->activeInHierarchy_ = false;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i];
    DisableComponent(c);
    // Deactivating an object ends its routines, while disabling a single component leaves them
    // running. Pending invokes are not cancelled here.
    routines_.StopAll(c);
  }
  std::vector<Transform*>& stack = TreeWalkStack();
  const size_t base = stack.size();
  stack.insert(stack.end(), o->transform_->children_.begin(), o->transform_->children_.end());
  for (size_t i = base; i < stack.size(); ++i) {
    Transform* t = stack[i];
    SceneObject* child = t->gameObject();
    if (t->parent_ == o->transform_ && child->activeInHierarchy_) DeactivateTree(child);
  }
  stack.resize(base);
}

// activeSelf_ is the object's own switch; activeInHierarchy_ also needs every ancestor on. Under
// an inactive parent only the switch changes, and activating the parent later picks it up.
void Engine::SetObjectActive(SceneObject* o, bool active) {
  if (o->activeSelf_ == active) return;
  o->activeSelf_ = active;
  Transform* p = o->transform_->parent_;
  bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
  if (active && parentActive && !o->activeInHierarchy_) ActivateTree(o);
  if (!active && o->activeInHierarchy_) DeactivateTree(o);
}

void Engine::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  // On an inactive or not yet awakened component the flag is enough: ActivateTree reads it when
  // the object wakes.
  if (!c->object_->activeInHierarchy_ || !c->awake_) return;
  if (enabled) EnableComponent(c);
  else DisableComponent(c);
}

void Engine::OnComponentAdded(Component* c) {
  SceneObject* o = c->object_;
  // On an inactive object Awake is put off until ActivateTree reaches the component.
  if (!o->activeInHierarchy_) return;
  if (!c->awake_) {
    c->awake_ = true;
    c->Awake();
  }
  if (o->activeInHierarchy_ && c->enabled_) EnableComponent(c);
}

// Brings the engine in line after a re-parenting: roots_ holds an object just while it has no
// parent, and the hooks run if its effective state differs from wasActive. Moving an active object
// under an inactive parent thus deactivates its whole tree.
void Engine::OnParentChanged(SceneObject* o, bool wasActive) {
  Transform* p = o->transform_->parent_;
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (p && it != roots_.end()) roots_.erase(it);
  if (!p && it == roots_.end()) roots_.push_back(o);
  // Surviving a scene change is a property of root objects, so gaining a parent ends it.
  if (p && o->surviveSceneChange_) o->surviveSceneChange_ = false;
  bool nowActive = o->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (wasActive && !nowActive) DeactivateTree(o);
  if (!wasActive && nowActive) ActivateTree(o);
}

SceneObject* Engine::NewObject(std::string name, bool withTransform) {
  auto* o = new SceneObject(std::move(name), this, nullptr, withTransform);
  // The object remembers its slot in objects_, which lets DeleteTree remove it without a search.
  o->storeIndex_ = objects_.size();
  objects_.emplace_back(o);
  return o;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  SceneObject* o = NewObject(std::move(name), true);
  DW_TRACE("scene", "create {}", o->name_);
  o->transform_->Attach(parent, -1);
  if (!parent) roots_.push_back(o);
  if (!parent || parent->gameObject()->activeInHierarchy_) ActivateTree(o);
  return o;
}

// Copies one object and its descendants without running any lifecycle hook, and records each old
// and new id in remap. References in the copies still point at the originals until RemapCopies
// runs.
SceneObject* Engine::CloneTree(const SceneObject& src, Transform* parent, RefRemap& remap,
                               std::vector<SceneObject*>& created) {
  SceneObject* o = NewObject(src.name_, false);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->components_.reserve(src.components_.size());
  remap.Add(src.id(), o->id());
  for (Component* sc : src.components_) {
    Component* c = sc->Clone();
    if (!c) {
      Log("Instantiate: {} on {} cannot be copied; left out", sc->GetType().name, src.name_);
      continue;
    }
    c->object_ = o;
    // The copy constructor carries over only the enabled flag, so the owner and hook mask are set
    // here.
    c->hooks_ = c->GetType().hooks;
    o->components_.push_back(c);
    remap.Add(sc->id(), c->id());
    if (sc == src.transform_) o->transform_ = static_cast<Transform*>(c);
  }
  DW_ASSERT(o->transform_ != nullptr);
  o->transform_->Attach(parent, -1);
  created.push_back(o);
  for (Transform* child : src.transform_->children_)
    CloneTree(*child->gameObject(), o->transform_, remap, created);
  return o;
}

// Must wait until everything in the batch is cloned: a reference may point to an object copied
// later than its holder.
void Engine::RemapCopies(CopyTables& tables) {
  tables.remap.Seal();
  for (SceneObject* o : tables.created) {
    for (Component* c : o->components_) c->RemapRefs(tables.remap);
    DW_TRACE("scene", "create {}", o->name_);
  }
}

// Lends the engine's shared tables, whose vector keeps its capacity between copies, or the
// caller's spare when they are taken.
Engine::CopyTables& Engine::BorrowCopyTables(CopyTables& spare) {
  // A copy begun while another is being built (by a copy constructor) gets tables of its own.
  CopyTables& tables = copyTables_.inUse ? spare : copyTables_;
  tables.inUse = true;
  return tables;
}

void Engine::ReturnCopyTables(CopyTables& tables) {
  tables.remap.Clear();
  tables.created.clear();
  tables.inUse = false;
}

SceneObject* Engine::CopyTree(const SceneObject& original, Transform* parent, const Vec3* position,
                              const Quat* rotation) {
  CopyTables spare;
  CopyTables& tables = BorrowCopyTables(spare);
  SceneObject* root = CloneTree(original, parent, tables.remap, tables.created);
  // Position and rotation are given together or not at all: rotation is read whenever position is
  // set.
  if (position) root->transform_->SetPositionAndRotation(*position, *rotation);
  RemapCopies(tables);
  // The tables go back before activation, so an Awake that instantiates something can borrow them
  // in turn.
  ReturnCopyTables(tables);
  if (!parent) roots_.push_back(root);
  // Activation comes last, so Awake already sees the final placement, the remapped references and
  // the entry in roots_.
  if (root->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_)) ActivateTree(root);
  return root;
}

SceneObject* Engine::Instantiate(const Template& source, Transform* parent) {
  if (!source.root()) {
    Log("Instantiate: template {} is empty", source.name());
    return nullptr;
  }
  return Instantiate(*source.root(), parent);
}

SceneObject* Engine::Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent) {
  if (!source.root()) {
    Log("Instantiate: template {} is empty", source.name());
    return nullptr;
  }
  return Instantiate(*source.root(), position, rotation, parent);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
  return CopyTree(original, parent, nullptr, nullptr);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 Transform* parent) {
  return CopyTree(original, parent, &position, &rotation);
}

// All roots share one set of tables, so references from one root's tree into another's also lead
// to the copies.
std::vector<SceneObject*> Engine::InstantiateAll(const Template& source) {
  CopyTables spare;
  CopyTables& tables = BorrowCopyTables(spare);
  std::vector<SceneObject*> newRoots;
  newRoots.reserve(source.roots().size());
  for (SceneObject* r : source.roots())
    newRoots.push_back(CloneTree(*r, nullptr, tables.remap, tables.created));
  RemapCopies(tables);
  ReturnCopyTables(tables);
  // Every new root is listed before the first Awake, so Find can already reach the later ones.
  for (SceneObject* r : newRoots) roots_.push_back(r);
  for (SceneObject* r : newRoots)
    if (r->activeSelf_ && !r->activeInHierarchy_ && !r->transform_->parent_) ActivateTree(r);
  return newRoots;
}

// Only queues the object; the flag keeps a second request from queuing it twice.
void Engine::Destroy(SceneObject* o) {
  if (!o || o->destroyQueued_) return;
  o->destroyQueued_ = true;
  destroyQueue_.push_back({o->id(), true});
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyQueued_) return;
  if (c == c->object_->transform_) {
    Log("Destroy: the Transform of {} cannot be destroyed; destroy the object instead", c->name());
    return;
  }
  c->destroyQueued_ = true;
  destroyQueue_.push_back({c->id(), false});
}

void Engine::ProcessDestroys() {
  // Destroys asked for by OnDisable or OnDestroy run in this same pass.
  while (!destroyQueue_.empty()) {
    std::swap(destroyQueue_, destroyScratch_);
    for (const DestroyRequest& r : destroyScratch_) {
      Object* target = Object::Resolve(r.id);
      // If a parent and its child are both queued, deleting the parent takes the child along, and
      // the child's own request is then skipped.
      if (!target) continue;
      if (r.isObject) DestroyObjectNow(static_cast<SceneObject*>(target));
      else DestroyComponentNow(static_cast<Component*>(target));
    }
    destroyScratch_.clear();
  }
}

// Runs for the whole tree before anything in it is deleted, so an OnDestroy can still use its
// neighbours. Components that never had Awake get no OnDestroy.
void Engine::CallOnDestroy(SceneObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i];
    routines_.StopAll(c);
    CancelInvokes(c);
    if (c->awake_) c->OnDestroy();
  }
  std::vector<Transform*>& stack = TreeWalkStack();
  const size_t base = stack.size();
  stack.insert(stack.end(), o->transform_->children_.begin(), o->transform_->children_.end());
  for (size_t i = base; i < stack.size(); ++i) CallOnDestroy(stack[i]->gameObject());
  stack.resize(base);
}

void Engine::DeleteTree(SceneObject* o) {
  std::vector<Transform*>& stack = TreeWalkStack();
  const size_t base = stack.size();
  stack.insert(stack.end(), o->transform_->children_.begin(), o->transform_->children_.end());
  for (size_t i = base; i < stack.size(); ++i) DeleteTree(stack[i]->gameObject());
  stack.resize(base);
  for (Component* c : o->components_) {
    // An OnDestroy hook may have enabled a component again; this takes it out of the lists before
    // its memory goes.
    LeaveLists(c);
    c->pendingStart_ = false;
  }
  // Read after the children are gone, because their removal may have moved this object to another
  // slot.
  size_t i = o->storeIndex_;
  DW_ASSERT(i < objects_.size() && objects_[i].get() == o);
  if (i != objects_.size() - 1) {
    // The last object fills the gap: removing A from [A, B, C] leaves [C, B], with C's index now
    // 0. The order of objects_ is therefore not creation order.
    std::swap(objects_[i], objects_.back());
    objects_[i]->storeIndex_ = i;
  }
  objects_.pop_back();  // deletes o and its components
}

// The order matters: OnDisable, then OnDestroy on the intact tree, then unlinking from parent and
// roots, and deletion last, so no parent or root list keeps a pointer to it.
void Engine::DestroyObjectNow(SceneObject* o) {
  DW_TRACE("scene", "destroy {}", o->name_);
  if (o->activeInHierarchy_) DeactivateTree(o);
  CallOnDestroy(o);
  o->transform_->Detach();
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (it != roots_.end()) roots_.erase(it);
  DeleteTree(o);
}

void Engine::DestroyComponentNow(Component* c) {
  SceneObject* o = c->object_;
  DisableComponent(c);
  routines_.StopAll(c);
  CancelInvokes(c);
  if (c->awake_) c->OnDestroy();
  // Repeated because OnDestroy may have put the component back into the lists.
  LeaveLists(c);
  auto& list = o->components_;
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) list.erase(it);
  delete c;
}

void Engine::DontDestroyOnLoad(SceneObject* o) {
  if (!o) return;
  if (o->transform_->parent_) {
    Log("DontDestroyOnLoad: {} is not a root object", o->name_);
    return;
  }
  o->surviveSceneChange_ = true;
}

void Engine::SetBuildScenes(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }

const SceneEntry* Engine::scene(int i) const {
  if (i < 0 || i >= sceneCount()) return nullptr;
  return &scenes_[static_cast<size_t>(i)];
}

void Engine::LoadScene(int buildIndex) {
  if (!scene(buildIndex)) {
    Log("LoadScene: there is no scene with build index {}", buildIndex);
    return;
  }
  // A later request in the same frame replaces an earlier one; outside a frame the scene loads at
  // once.
  pendingScene_ = buildIndex;
  if (!inFrame_) LoadPendingScene();
}

void Engine::LoadScene(std::string_view name) {
  for (int i = 0; i < sceneCount(); ++i)
    if (scenes_[static_cast<size_t>(i)].name == name) return LoadScene(i);
  Log("LoadScene: there is no scene named {}", name);
}

void Engine::LoadPendingScene() {
  if (pendingScene_ < 0) return;
  // Cleared first, so a LoadScene called by a hook during the change is kept as a new request.
  int index = std::exchange(pendingScene_, -1);
  // A copy, because DestroyObjectNow erases from roots_.
  std::vector<SceneObject*> old = roots_;
  for (SceneObject* r : old)
    if (!r->surviveSceneChange_ && Object::Resolve(r->id())) DestroyObjectNow(r);
  // Finishes destroys queued by the old scene's hooks before the new scene is built.
  ProcessDestroys();
  activeScene_ = index;
  const SceneEntry& entry = scenes_[static_cast<size_t>(index)];
  DW_TRACE("scene", "load {} {}", index, entry.name);
  if (entry.build && !entry.build(*this)) Log("LoadScene: scene {} failed to load", entry.name);
}

// "Canvas/Panel/Ok" takes the root "Canvas" and looks for "Panel/Ok" below it. If that fails,
// other roots of the same name are tried; inactive roots count too.
SceneObject* Engine::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->name_ != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform_->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

std::vector<SceneObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

void Engine::AddSystemPtr(int order, std::unique_ptr<EngineSystem> system) {
  // upper_bound puts a system after those of equal order, so ties run in the order they were
  // added.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), order,
                             [](int o, const SystemEntry& e) { return o < e.order; });
  const std::string name = SystemName(*system);
  systems_.insert(it, SystemEntry{order,
                                  std::move(system),
                                  {ProfileName(name + ".FixedStep"), ProfileName(name + ".Input"),
                                   ProfileName(name + ".Advance"), ProfileName(name + ".LateFrame"),
                                   ProfileName(name + ".Render"), ProfileName(name + ".EndFrame")}});
}

void Engine::SetApplicationPaused(bool paused) {
  // Index loops, since a pause hook may create objects or add components.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (!o->activeInHierarchy_) continue;
    for (size_t k = 0; k < o->components_.size(); ++k)
      if (o->components_[k]->onEnableRan_) o->components_[k]->OnApplicationPause(paused);
  }
  for (auto& s : systems_) s.system->ApplicationPause(paused);
}

// Runs once, whether called directly or by the destructor. Quit hooks come first, then all roots
// go, including those that survive scene changes; the systems shut down last, so destroy hooks can
// still use them.
void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    for (size_t k = 0; k < o->components_.size(); ++k)
      if (o->components_[k]->awake_) o->components_[k]->OnApplicationQuit();
  }
  std::vector<SceneObject*> old = roots_;
  for (SceneObject* r : old)
    if (Object::Resolve(r->id())) DestroyObjectNow(r);
  ProcessDestroys();
  // Objects that were never attached to a root (should not happen) go too.
  objects_.clear();
  routines_.Clear();
  for (auto& s : systems_) s.system->Shutdown();
  systems_.clear();
  Trace::Flush();
}

}  // namespace dw

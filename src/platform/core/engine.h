#pragma once
// Engine: the running world. It owns the scene objects and the subsystems, and runs one frame
// at a time in this order:
//   0. work posted to the main-thread queue;
//   1. Start for every active enabled component not yet started (created or first enabled since
//      the last frame);
//   2. fixed steps (0.02 s of scaled time each; none at time scale 0): FixedUpdate, the systems'
//      fixed step (physics, then its trigger and collision hooks), routines waiting for it;
//   3. input, then UI pointer events (systems);
//   4. Update;
//   5. invokes that are due, routines whose waits are due, then tweens and animators (systems);
//   6. LateUpdate, then the camera blender (systems);
//   7. render (windowed only);
//   8. deferred destroys, a scene load asked for this frame, the systems' end of frame (the
//      preference store commits), the trace flushes.
//
// Lifecycle rules: Awake runs once, when the object is first active in the hierarchy (even when
// the component is disabled); OnEnable follows at once when the component is enabled. Both run
// synchronously inside Instantiate, AddComponent and SetActive(true), parents before children,
// components in list order. SetActive(false) runs OnDisable on the enabled components of the
// object and its active descendants and ends their routines. Disabling a component runs its
// OnDisable and stops its per-frame hooks; its routines go on. Destroy is deferred to the end
// of the frame and takes the children along: OnDisable (when it was enabled and active), then
// OnDestroy (only for components that were ever awake); from then on every Ref to it is null.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/method_registry.h"
#include "platform/core/profile.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

namespace dw {

/// One entry of the build list: a scene's name and how to create its objects (the scene-file
/// loader provides builders for files; tests build scenes in code).
struct SceneEntry {
  std::string name;
  /// Creates the scene's objects; returns false (having logged why) when the scene cannot load.
  std::function<bool(Engine&)> build;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine (asserts when there is none).
  static Engine& Get();
  /// The running engine, or null.
  static Engine* Current();

  /// Runs one frame of `deltaTime` seconds (capped at 0.333 s).
  void Frame(float deltaTime);

  // Objects.

  /// Creates an empty active object under `parent` (or as a root).
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Copies the template's first root (and its subtree) under `parent`; Awake/OnEnable run
  /// before this returns when the copy is active in the hierarchy. Null for an empty template.
  SceneObject* Instantiate(const Template& source, Transform* parent = nullptr);
  /// As above, placed at a world position and rotation.
  SceneObject* Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Copies a live object and its subtree (Refs into the subtree are remapped).
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                           Transform* parent = nullptr);
  /// Copies every root of the template as roots of the scene, in order; Refs between them are
  /// remapped, and all are built before any is activated.
  std::vector<SceneObject*> InstantiateAll(const Template& source);
  /// Destroys the object and its children at the end of this frame.
  void Destroy(SceneObject* object);
  /// Destroys the component at the end of this frame (a Transform cannot be destroyed).
  void Destroy(Component* component);
  /// Keeps a root object when another scene loads.
  void DontDestroyOnLoad(SceneObject* object);

  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  /// The object at a path of names from a root ("Map/Spawns/Player"), active or not; null if none.
  SceneObject* Find(std::string_view path) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// The first component of type T on any object active in the hierarchy.
  template <class T>
  T* FindObjectOfType() const {
    for (SceneObject* r : roots_)
      if (T* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  // Scenes.

  void SetBuildScenes(std::vector<SceneEntry> scenes);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  const SceneEntry* scene(int buildIndex) const;
  /// Loads the scene at the end of this frame (an unknown index writes a log line).
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  /// Build index of the scene loaded last, or -1.
  int activeSceneIndex() const { return activeScene_; }

  // Systems.

  template <class T, class... Args>
  T& AddSystem(int order, Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    AddSystemPtr(order, std::move(sys));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (T* t = dynamic_cast<T*>(s.system.get())) return t;
    return nullptr;
  }

  RoutineScheduler& routines() { return routines_; }

  // Invokes (used by Component::Invoke and friends).
  void AddInvoke(Component* target, std::string_view name, float delay, float period, bool repeating);
  void CancelInvokes(const Component* target, std::string_view name = {});
  bool IsInvoking(const Component* target, std::string_view name) const;

  /// Queues work from any thread; it runs on the main thread at the start of the next frame.
  void Post(std::function<void()> work);

  // Application.

  /// Tells every active component and system that the application lost or regained focus.
  void SetApplicationPaused(bool paused);
  /// Asks the runner to stop after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// OnApplicationQuit on every component, then every object is destroyed (OnDisable,
  /// OnDestroy) and the systems shut down. The destructor does this when nobody did.
  void Shutdown();
  /// The build's version: CMake's project version, handed over as DW_VERSION.
  static constexpr const char* applicationVersion = DW_VERSION;

  // Called by SceneObject, Component and Transform.
  void SetObjectActive(SceneObject* object, bool active);
  void SetComponentEnabled(Component* component, bool enabled);
  void OnComponentAdded(Component* component);
  void OnParentChanged(SceneObject* object, bool wasActiveInHierarchy);

 private:
  struct HookList {
    std::vector<Component*> items;
    int holes = 0;
    int walking = 0;
  };
  struct SystemEntry {
    int order;
    std::unique_ptr<EngineSystem> system;
    std::array<ProfileName, 6> profile;  // "<Type>.<Phase>" for each phase the loop times
  };
  struct InvokeEntry {
    ObjectId target;
    const Method* method;
    double due;
    double period;
    long long beginFrame;
    bool repeating;
    bool cancelled;
  };
  struct DestroyRequest {
    ObjectId id;
    bool isObject;
  };

  void AddSystemPtr(int order, std::unique_ptr<EngineSystem> system);
  SceneObject* NewObject(std::string name, bool withTransform);
  SceneObject* CloneTree(const SceneObject& source, Transform* parent, RefRemap& remap,
                         std::vector<SceneObject*>& created);
  // The remap table and the list of new objects of one copy; the engine keeps one pair for reuse.
  struct CopyTables {
    RefRemap remap;
    std::vector<SceneObject*> created;
    bool inUse = false;
  };
  CopyTables& BorrowCopyTables(CopyTables& spare);
  void ReturnCopyTables(CopyTables& tables);
  void RemapCopies(CopyTables& tables);
  SceneObject* CopyTree(const SceneObject& original, Transform* parent, const Vec3* position,
                        const Quat* rotation);
  void ActivateTree(SceneObject* object);
  void DeactivateTree(SceneObject* object);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void JoinLists(Component* c);
  void LeaveLists(Component* c);
  void Walk(HookList& list, int slot, void (Component::*hook)());
  void Compact(HookList& list, int slot);
  void RunStarts();
  void RunFixedSteps();
  void RunInvokes();
  void ProcessDestroys();
  void DestroyObjectNow(SceneObject* object);
  void DestroyComponentNow(Component* c);
  void CallOnDestroy(SceneObject* object);
  void DeleteTree(SceneObject* object);
  void LoadPendingScene();
  void DrainPosted();

  static inline Engine* current_ = nullptr;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  HookList lists_[3];  // Update, FixedUpdate, LateUpdate
  std::vector<ObjectId> pendingStart_, startScratch_;
  std::vector<DestroyRequest> destroyQueue_, destroyScratch_;
  std::vector<InvokeEntry> invokes_;
  bool invokesDirty_ = false;
  std::vector<SystemEntry> systems_;
  RoutineScheduler routines_;
  CopyTables copyTables_;
  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, postedScratch_;
};

/// Shortcuts on the running engine for game code.
inline SceneObject* Instantiate(const Template& t, Transform* parent = nullptr) {
  return Engine::Get().Instantiate(t, parent);
}
inline SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation,
                                Transform* parent = nullptr) {
  return Engine::Get().Instantiate(t, position, rotation, parent);
}
inline void Destroy(SceneObject* object) {
  if (object) Engine::Get().Destroy(object);
}
inline void Destroy(Component* component) {
  if (component) Engine::Get().Destroy(component);
}

}  // namespace dw

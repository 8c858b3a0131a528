#pragma once
// EventSystem: the UI's engine system. It knows the screen size and the canvases, keeps the
// layout current, routes pointers to UI elements in frame step 3, moves the keyboard and gamepad
// focus between controls, and builds the draw list the renderer draws.
//
// Pointers are fed in screen pixels (origin bottom-left, y up): the mouse is pointer -1, touches
// have their finger ids. Fed events queue up and are dispatched in order in the next Input step.
// A pointer-down goes to the nearest object, from the topmost raycast target under it up to its
// canvas, that handles pointer-down; up goes to the object that took the down; click follows
// when the up lands on the same object that the down's click went to; drag goes, while the
// pointer is down and moves, to the nearest drag handler found at the down. A raycast target
// with no handler above it swallows the pointer, so a panel blocks what is under it. Where no
// raycast target lies under a pointer, the world raycaster (when one is set) names the scene
// object the pointer points at, and that object and its parents get the same hooks.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/selectable.h"

namespace dw {

class Canvas;
class Component;
class Graphic;
class SceneObject;
class UiBatcher;
struct UiDrawList;

/// Finds the scene object under a screen point that no UI element covers; the runner sets one
/// that casts a physics ray from the main camera.
class WorldRaycaster {
 public:
  virtual ~WorldRaycaster() = default;
  /// The object at `screen` (pixels, origin bottom-left) of a window `screenSize` large, or null.
  virtual SceneObject* RaycastWorld(Vec2 screen, Vec2 screenSize) = 0;
};

class EventSystem : public EngineSystem {
 public:
  EventSystem();
  ~EventSystem() override;

  /// The window's drawable size in pixels (1920 x 1080 until told otherwise).
  void SetScreenSize(Vec2 pixels);
  Vec2 screenSize() const { return screenSize_; }

  // Pointer feed (the input system calls these; scenario taps too).
  void PointerDown(int pointerId, Vec2 screen);
  void PointerMove(int pointerId, Vec2 screen);
  void PointerUp(int pointerId, Vec2 screen);
  /// Down then up at the same place, dispatched in the next Input step.
  void Tap(int pointerId, Vec2 screen);

  // Keyboard and gamepad feed (arrow keys or d-pad; Enter or A).
  void Navigate(NavDirection direction);
  void Submit();

  /// The control focused for keyboard and gamepad, or null. Pointer presses clear the focus.
  Selectable* selected() const;
  void SetSelected(Selectable* selectable);

  /// The topmost raycast target at a screen point, or null when the point is over no UI.
  SceneObject* RaycastTop(Vec2 screen);
  /// Sets (or clears, with null) what finds world objects under pointers over no UI. It must
  /// outlive its use; Shutdown clears it.
  void SetWorldRaycaster(WorldRaycaster* raycaster) { worldRaycaster_ = raycaster; }
  /// True when the pointer is down and went down over a UI element.
  bool IsPointerOverUi(int pointerId) const;
  /// The screen centre of the element's rect, or nothing when the object has no rect on an
  /// active canvas. Scenario taps aim here.
  std::optional<Vec2> ElementScreenCenter(const SceneObject& object);
  /// The centre if a tap there would reach the object (or one of its children) rather than
  /// something drawn over it.
  std::optional<Vec2> TapPoint(const SceneObject& object);

  /// Sizes every root canvas to the screen and re-applies the anchored positions marked dirty.
  void UpdateLayout();
  /// Rebuilds `out` for the current frame (layout first), with elements that share a texture
  /// and do not overlap what lies between them merged into one batch; the renderer calls it
  /// in frame step 7.
  void BuildDrawList(UiDrawList& out);

  /// Root canvases in drawing order (camera canvases far to near, then overlays by sort order).
  const std::vector<Canvas*>& SortedCanvases();

  void Input() override;
  void ApplicationPause(bool paused) override;
  void Shutdown() override;

  // Called by the components.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void AddSelectable(Selectable* selectable);
  void RemoveSelectable(Selectable* selectable);

 private:
  enum class Kind { Down, Move, Up, Navigate, Submit };
  struct Queued {
    Kind kind;
    int pointerId;
    Vec2 position;
    NavDirection direction;
  };
  struct Pointer {
    int id = 0;
    bool down = false;
    bool dragging = false;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Ref<SceneObject> hitAtDown;
    Ref<SceneObject> press;  // took the down (or the click handler when nobody handles down)
    Ref<SceneObject> click;  // handles the click at the down
    Ref<SceneObject> drag;
  };

  Pointer& PointerState(int id);
  void HandleDown(int id, Vec2 p);
  void HandleMove(int id, Vec2 p);
  void HandleUp(int id, Vec2 p, bool cancelled);
  void HandleNavigate(NavDirection d);
  void HandleSubmit();
  SceneObject* Raycast(SceneObject* object, Vec2 screen);
  /// The UI target at `screen`, else the world object there, else null.
  SceneObject* PointerTarget(Vec2 screen);
  void Fill(PointerEventData& e, const Pointer& p, SceneObject* hit);
  std::vector<Selectable*> Reachable();

  Vec2 screenSize_{1920.0f, 1080.0f};
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Selectable*> selectables_;
  std::vector<Queued> queue_, processing_;
  std::vector<Pointer> pointers_;
  Ref<Selectable> selected_;
  WorldRaycaster* worldRaycaster_ = nullptr;
  // This frame's elements before the batcher merges them: runs of quads kept by the graphics,
  // and quads added one by one (a batch per element).
  std::unique_ptr<UiDrawList> elements_;
  std::vector<UiElementRun> runs_;
  std::vector<std::pair<uint32_t, uint32_t>> fromStaged_;
  std::vector<UiLayer> layers_;
  std::unique_ptr<UiBatcher> batcher_;
};

/// The nearest object from `from` up to the root whose active, enabled components handle the
/// pointer hook `hookBit` (a kHookPointer* bit), or null.
SceneObject* FindPointerHandler(SceneObject* from, uint32_t hookBit);

}  // namespace dw

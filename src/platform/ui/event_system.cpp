/*
 * Turns queued pointer and key input into component hooks, and lays out, hit-tests and draws the
 * canvas trees. Input refreshes the layout, then dispatches the queue: a pointer-down finds its
 * targets by raycast and keeps them in a per-pointer record until the up, while key events move or
 * submit the focus among controls that a tap could reach. BuildDrawList walks the same trees in
 * the opposite order to the raycast and gives the gathered runs to the batcher. Canvases and
 * selectables are held as raw pointers, so they must be removed before they die.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/trace.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/internal/ui_batcher.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace dw {
namespace {

bool Masks(const SceneObject* o) {
  const Component* m = o->GetComponentOfType(RectMask::StaticType());
  return m && m->enabled() && AsRect(o->transform()) != nullptr;
}

void Send(SceneObject* o, uint32_t bit, void (Component::*hook)(PointerEventData&), PointerEventData& e) {
  if (!o) return;
  const auto& cs = o->components();
  for (size_t i = 0; i < cs.size(); ++i) {
    Component* c = cs[i];
    if ((c->GetType().hooks & bit) && c->isActiveAndEnabled()) (c->*hook)(e);
  }
}

const char* NameOf(const SceneObject* o) { return o ? o->name().c_str() : "-"; }

bool IsSelfOrBelow(const SceneObject* hit, const SceneObject& object) {
  return hit && (hit == &object || hit->transform()->IsChildOf(*object.transform()));
}

/// `identity` says that `fix` is the identity (a root canvas is placed on the screen directly).
/// Graphics keep their quads and add runs to `frame.runs`; quads added one by one go to
/// `frame.staged` and get runs of their own.
struct FrameRuns {
  UiDrawList& staged;
  std::vector<UiElementRun>& runs;
  // Runs whose quads lie in `staged`, which may still grow: (run, staged batch).
  std::vector<std::pair<uint32_t, uint32_t>>& fromStaged;
};

// Draws the object's own graphics, then its children in order, then its graphics marked
// drawOverChildren. Raycast visits the same things backwards, so the two must change together.
void DrawTree(SceneObject* o, const Mat4& fix, bool identity, float scale, const UiRect* clip,
              FrameRuns& frame) {
  if (!o->activeInHierarchy()) return;
  UiDrawList& out = frame.staged;
  UiDrawContext ctx;
  ctx.list = &out;
  ctx.runs = &frame.runs;
  ctx.toScreen = identity ? o->transform()->localToWorldMatrix() : fix * o->transform()->localToWorldMatrix();
  ctx.canvasScale = scale;
  // Taken before the mask below narrows `clip`, so the object's own graphics, including those
  // drawn over the children, keep the parent's clip.
  ctx.clip = clip;
  auto draw = [&](Graphic* g) {
    // Keeps this graphic's quads out of the batch the previous graphic left open; otherwise no new
    // batch might appear past `staged` and the quads would get no run.
    out.BreakBatch();
    const size_t staged = out.batches.size();
    g->Draw(ctx);
    for (size_t b = staged; b < out.batches.size(); ++b) {
      // The index is read before the empty run is added, so it names that run: with 4 runs so far
      // the pair holds 4. The empty run keeps the place in painter's order until BuildDrawList
      // fills it.
      frame.fromStaged.push_back({uint32_t(frame.runs.size()), uint32_t(b)});
      frame.runs.emplace_back();
    }
  };
  // One walk over the components finds both the graphics and a mask.
  bool masks = false, seenMask = false, anyOver = false;
  for (Component* c : o->components()) {
    const TypeInfo& type = c->GetType();
    if (type.IsA(Graphic::StaticType())) {
      auto* g = static_cast<Graphic*>(c);
      if (!c->enabled()) continue;
      if (g->drawOverChildren) anyOver = true;
      else draw(g);
    } else if (!seenMask && type.IsA(RectMask::StaticType())) {
      seenMask = true;
      masks = c->enabled();
    }
  }
  // Declared outside the branch because `clip` points at it during the recursion into the
  // children.
  UiRect inner;
  if (masks && AsRect(o->transform())) {
    inner = static_cast<RectTransform*>(o->transform())->screenRect();
    if (clip) inner = UiRect::Intersect(*clip, inner);
    clip = &inner;
  }
  for (Transform* child : o->transform()->children())
    DrawTree(child->gameObject(), fix, identity, scale, clip, frame);
  if (!anyOver) return;
  for (Component* c : o->components())
    if (c->GetType().IsA(Graphic::StaticType()) && c->enabled() && static_cast<Graphic*>(c)->drawOverChildren)
      draw(static_cast<Graphic*>(c));
}

}  // namespace

SceneObject* FindPointerHandler(SceneObject* from, uint32_t bit) {
  for (SceneObject* o = from; o;
       o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
    for (Component* c : o->components())
      if ((c->GetType().hooks & bit) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

EventSystem::EventSystem()
    : elements_(std::make_unique<UiDrawList>()), batcher_(std::make_unique<UiBatcher>()) {}
EventSystem::~EventSystem() = default;

void EventSystem::SetScreenSize(Vec2 pixels) {
  // Written as a negated test so that NaN fails it too; a refused size leaves the old one in
  // place.
  if (!(pixels.x >= 1.0f && pixels.y >= 1.0f)) {
    Log("ui: screen size {}x{} ignored", pixels.x, pixels.y);
    return;
  }
  screenSize_ = pixels;
  UpdateLayout();
}

void EventSystem::PointerDown(int id, Vec2 p) { queue_.push_back({Kind::Down, id, p, NavDirection::Left}); }
void EventSystem::PointerMove(int id, Vec2 p) { queue_.push_back({Kind::Move, id, p, NavDirection::Left}); }
void EventSystem::PointerUp(int id, Vec2 p) { queue_.push_back({Kind::Up, id, p, NavDirection::Left}); }
void EventSystem::Tap(int id, Vec2 p) {
  PointerDown(id, p);
  PointerUp(id, p);
}
void EventSystem::Navigate(NavDirection d) { queue_.push_back({Kind::Navigate, 0, Vec2(0.0f), d}); }
void EventSystem::Submit() { queue_.push_back({Kind::Submit, 0, Vec2(0.0f), NavDirection::Left}); }

void EventSystem::Input() {
  UpdateLayout();
  // Events that hooks feed during the loop land in the emptied `queue_` and wait for the next
  // Input, so the vector being walked does not grow.
  processing_.swap(queue_);
  for (const Queued& q : processing_) {
    switch (q.kind) {
      case Kind::Down: HandleDown(q.pointerId, q.position); break;
      case Kind::Move: HandleMove(q.pointerId, q.position); break;
      case Kind::Up: HandleUp(q.pointerId, q.position, false); break;
      case Kind::Navigate: HandleNavigate(q.direction); break;
      case Kind::Submit: HandleSubmit(); break;
    }
  }
  processing_.clear();
}

// Passing the stored position with the cancel flag gives the held object its up with no last drag
// and no click.
void EventSystem::ApplicationPause(bool paused) {
  if (!paused) return;
  // A finger lifted while the application was away never reports its up: let go of everything.
  for (Pointer& p : pointers_)
    if (p.down) HandleUp(p.id, p.position, true);
}

void EventSystem::Shutdown() {
  canvases_.clear();
  sorted_.clear();
  selectables_.clear();
  queue_.clear();
  pointers_.clear();
  worldRaycaster_ = nullptr;
}

// A second add of the same canvas is ignored. The order of adding decides between canvases that
// sort equal, since the sort is stable.
void EventSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void EventSystem::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}
void EventSystem::AddSelectable(Selectable* s) {
  if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}
void EventSystem::RemoveSelectable(Selectable* s) {
  selectables_.erase(std::remove(selectables_.begin(), selectables_.end(), s), selectables_.end());
  if (selected_.Get() == s) selected_.Reset();
}

// Rebuilds and returns the shared `sorted_`, so a later call rewrites what an earlier caller still
// holds. Camera planes at 10 and 5 with overlays of order 2 and 0 come out as 10, 5, 0, 2.
const std::vector<Canvas*>& EventSystem::SortedCanvases() {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) sorted_.push_back(c);
  auto before = [](const Canvas* a, const Canvas* b) {
    bool ca = a->renderMode == RenderMode::ScreenSpaceCamera,
         cb = b->renderMode == RenderMode::ScreenSpaceCamera;
    if (ca != cb) return ca;  // camera canvases lie under the overlays
    if (ca && a->planeDistance != b->planeDistance) return a->planeDistance > b->planeDistance;
    return a->sortOrder < b->sortOrder;
  };
  // Insertion sort: stable like std::stable_sort, without its scratch allocation each frame.
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && before(sorted_[j], sorted_[j - 1]); --j)
      std::swap(sorted_[j], sorted_[j - 1]);
  return sorted_;
}

void EventSystem::UpdateLayout() {
  for (Canvas* c : SortedCanvases()) {
    c->Drive();
    if (auto* rt = AsRect(c->transform())) rt->UpdateDirtyLayout();
  }
}

// Returns the object that owns the frontmost hit graphic. An inactive object, or a point outside
// its mask, rules out the whole subtree, the object's own graphics included.
SceneObject* EventSystem::Raycast(SceneObject* o, Vec2 screen) {
  if (!o->activeInHierarchy()) return nullptr;
  if (Masks(o) && !static_cast<RectTransform*>(o->transform())->ContainsScreenPoint(screen)) return nullptr;
  // The reverse of the drawing order: what is drawn last takes the pointer first.
  auto hits = [&](bool over) {
    for (Component* c : o->components()) {
      if (!c->GetType().IsA(Graphic::StaticType())) continue;
      auto* g = static_cast<Graphic*>(c);
      if (g->drawOverChildren == over && g->raycastTarget && g->enabled() && g->HitTest(screen)) return true;
    }
    return false;
  };
  if (hits(true)) return o;
  const auto& children = o->transform()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (SceneObject* hit = Raycast((*it)->gameObject(), screen)) return hit;
  return hits(false) ? o : nullptr;
}

// Goes backwards through the drawing order, so overlays are asked before camera canvases. It does
// not refresh the layout, so callers need a current one.
SceneObject* EventSystem::RaycastTop(Vec2 screen) {
  const std::vector<Canvas*>& order = SortedCanvases();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (SceneObject* hit = Raycast((*it)->gameObject(), screen)) return hit;
  return nullptr;
}

SceneObject* EventSystem::PointerTarget(Vec2 screen) {
  if (SceneObject* hit = RaycastTop(screen)) return hit;
  return worldRaycaster_ ? worldRaycaster_->RaycastWorld(screen, screenSize_) : nullptr;
}

// Makes a record the first time an id is seen, and that can move the vector: a reference from here
// may be stale once another id is added, so fetch it again after running hooks.
EventSystem::Pointer& EventSystem::PointerState(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back(Pointer{});
  pointers_.back().id = id;
  return pointers_.back();
}

void EventSystem::Fill(PointerEventData& e, const Pointer& p, SceneObject* hit) {
  e.pointerId = p.id;
  e.position = p.position;
  e.pressPosition = p.pressPosition;
  e.pointerCurrentRaycast = hit;
  e.pointerPress = p.press;
  e.dragging = p.dragging;
  e.eventSystem = this;
}

void EventSystem::HandleDown(int id, Vec2 pos) {
  SetSelected(nullptr);  // the focus frame is for keys and pads; a finger or mouse hides it
  // A second down without an up first ends the old press as cancelled, at its old position, so the
  // old target gets its up but no click.
  if (PointerState(id).down) HandleUp(id, PointerState(id).position, true);
  Pointer& p = PointerState(id);
  p.down = true;
  p.dragging = false;
  p.position = p.pressPosition = pos;
  SceneObject* ui = RaycastTop(pos);
  // `ui` is kept apart from `hit` because `hitAtDown` must stay null over a world object for
  // IsPointerOverUi to answer false.
  SceneObject* hit = ui ? ui : (worldRaycaster_ ? worldRaycaster_->RaycastWorld(pos, screenSize_) : nullptr);
  SceneObject* down = hit ? FindPointerHandler(hit, kHookPointerDown) : nullptr;
  SceneObject* click = hit ? FindPointerHandler(hit, kHookPointerClick) : nullptr;
  p.hitAtDown = ui;
  // The fallback lets an object that handles the click but not the down still receive the up.
  p.press = down ? down : click;
  p.click = click;
  p.drag = hit ? FindPointerHandler(hit, kHookPointerDrag) : nullptr;
  DW_TRACE("ui", "down {} {}", id, NameOf(p.press.Get() ? p.press.Get() : hit));
  if (!down) return;
  PointerEventData e;
  Fill(e, p, hit);
  Send(down, kHookPointerDown, &Component::OnPointerDown, e);
}

void EventSystem::HandleMove(int id, Vec2 pos) {
  Pointer& p = PointerState(id);
  Vec2 delta = pos - p.position;
  p.position = pos;
  // A pointer that is not down just has its position updated, which keeps the next delta right.
  // From (100, 50) to (103, 54) the delta is (3, 4).
  if (!p.down || delta == Vec2(0.0f)) return;
  // There is no distance threshold: one nonzero move sets this for the rest of the press, with or
  // without a drag handler. HandleUp does not look at it when deciding on a click.
  p.dragging = true;
  SceneObject* target = p.drag.Get();
  if (!target) return;
  PointerEventData e;
  Fill(e, p, nullptr);
  e.delta = delta;
  Send(target, kHookPointerDrag, &Component::OnPointerDrag, e);
}

void EventSystem::HandleUp(int id, Vec2 pos, bool cancelled) {
  Pointer& first = PointerState(id);
  if (!first.down) return;
  if (pos != first.position) HandleMove(id, pos);
  Pointer& p = PointerState(id);  // handlers may have fed more pointers
  SceneObject* hit = cancelled ? nullptr : PointerTarget(pos);
  PointerEventData e;
  // Filled before the record is cleared, so the event still names the press and says whether it
  // was dragged. The record is then released before the up and click hooks run, so a hook that
  // asks sees the pointer up, and `p` is not used after them.
  Fill(e, p, hit);
  p.down = false;
  SceneObject* press = p.press.Get();
  SceneObject* click = p.click.Get();
  p.press.Reset();
  p.click.Reset();
  p.drag.Reset();
  p.hitAtDown.Reset();
  DW_TRACE("ui", "up {} {}", id, NameOf(press));
  if (press) Send(press, kHookPointerUp, &Component::OnPointerUp, e);
  // Down on a button's label and up on its icon still clicks when both lead to the same click
  // handler.
  if (cancelled || !click || !hit) return;
  // The click needs the up over the same object that the down's click would have gone to.
  if (FindPointerHandler(hit, kHookPointerClick) != click) return;
  Send(click, kHookPointerClick, &Component::OnPointerClick, e);
}

// Judged by where the down landed, so dragging the pointer off the element does not change the
// answer.
bool EventSystem::IsPointerOverUi(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return p.down && p.hitAtDown.Get() != nullptr;
  return false;
}

std::optional<Vec2> EventSystem::ElementScreenCenter(const SceneObject& o) {
  auto* rt = AsRect(o.transform());
  if (!rt || !o.activeInHierarchy()) return std::nullopt;
  Canvas* c = rt->rootCanvas();
  if (!c || !c->isActiveAndEnabled()) return std::nullopt;
  UpdateLayout();
  return rt->screenCenter();
}

std::optional<Vec2> EventSystem::TapPoint(const SceneObject& o) {
  std::optional<Vec2> centre = ElementScreenCenter(o);
  if (!centre) return std::nullopt;
  SceneObject* hit = RaycastTop(*centre);
  if (IsSelfOrBelow(hit, o)) return centre;
  if (hit && FindPointerHandler(hit, kHookPointerClick) == &o) return centre;
  return std::nullopt;
}

Selectable* EventSystem::selected() const { return selected_.Get(); }

void EventSystem::SetSelected(Selectable* s) {
  Selectable* old = selected_.Get();
  if (old == s) return;
  if (old) old->SetSelected(false);
  selected_ = s;
  if (s) {
    s->SetSelected(true);
    DW_TRACE("ui", "focus {}", s->gameObject()->name());
  }
}

// What it returns has a RectTransform, which HandleNavigate relies on when it casts. A control
// counts by its centre alone, so one partly covered is kept if its centre is free.
std::vector<Selectable*> EventSystem::Reachable() {
  UpdateLayout();
  std::vector<Selectable*> out;
  for (Selectable* s : selectables_) {
    if (!s->IsInteractable()) continue;
    auto* rt = AsRect(s->transform());
    if (!rt || !rt->rootCanvas()) continue;
    Vec2 c = rt->screenCenter();
    // Only what a finger could tap there: controls under a popup's backdrop are out of reach.
    if (IsSelfOrBelow(RaycastTop(c), *s->gameObject())) out.push_back(s);
  }
  return out;
}

void EventSystem::HandleNavigate(NavDirection d) {
  Selectable* cur = selected_.Get();
  std::vector<Selectable*> reachable = Reachable();
  // A focus that can no longer be tapped counts as none, so the search starts over.
  if (cur && std::find(reachable.begin(), reachable.end(), cur) == reachable.end()) cur = nullptr;
  if (!cur) {
    // First key press: focus the control a reader meets first (top row, then leftmost).
    Selectable* first = nullptr;
    Vec2 best(0.0f);
    for (Selectable* s : reachable) {
      Vec2 c = static_cast<RectTransform*>(s->transform())->screenCenter();
      // Larger y is higher, and centres within half a pixel count as one row: with (300, 500) as
      // best, (100, 499.8) wins because the rows match and 100 < 300.
      if (!first || c.y > best.y + 0.5f || (std::abs(c.y - best.y) <= 0.5f && c.x < best.x)) {
        first = s;
        best = c;
      }
    }
    SetSelected(first);
    return;
  }
  if (cur->OnMove(d)) return;
  static constexpr Vec2 kDir[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  Vec2 dir = kDir[int(d)];
  Vec2 from = static_cast<RectTransform*>(cur->transform())->screenCenter();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : reachable) {
    if (s == cur) continue;
    Vec2 v = static_cast<RectTransform*>(s->transform())->screenCenter() - from;
    float along = glm::dot(v, dir);
    if (along <= 1.0f) continue;
    // Distance off the line costs double: going right, a control at offset (100, 0) scores 100,
    // while one at (60, 30) scores 60 + 2 * 30 = 120 and loses although it is nearer.
    float score = along + 2.0f * glm::length(v - along * dir);
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (best) SetSelected(best);
}

void EventSystem::HandleSubmit() {
  Selectable* cur = selected_.Get();
  std::vector<Selectable*> reachable = Reachable();
  if (!cur || std::find(reachable.begin(), reachable.end(), cur) == reachable.end()) {
    // The direction does not matter here, since HandleNavigate picks a first control when the
    // focus is missing or unreachable.
    HandleNavigate(NavDirection::Down);  // nothing focused yet: the first press only focuses
    return;
  }
  DW_TRACE("ui", "submit {}", cur->gameObject()->name());
  cur->OnSubmit();
}

void EventSystem::BuildDrawList(UiDrawList& out) {
  UpdateLayout();
  UiDrawList& staged = *elements_;
  staged.Clear();
  runs_.clear();
  fromStaged_.clear();
  layers_.clear();
  FrameRuns frame{staged, runs_, fromStaged_};
  for (Canvas* c : SortedCanvases()) {
    UiLayer layer;
    layer.mode = c->renderMode;
    layer.sortOrder = c->sortOrder;
    layer.planeDistance = c->planeDistance;
    layer.camera = c->worldCamera;
    // In `layers_` these fields count runs, not batches: going from 5 runs to 9 gives first 5 and
    // count 4.
    layer.firstBatch = uint32_t(runs_.size());
    Mat4 fix = c->screenFromWorld();
    DrawTree(c->gameObject(), fix, fix == Mat4(1.0f), c->scaleFactor(), nullptr, frame);
    layer.batchCount = uint32_t(runs_.size()) - layer.firstBatch;
    layers_.push_back(layer);
  }
  // The one-by-one quads are all in place now: point their runs at them.
  for (auto [run, batch] : fromStaged_) {
    const UiBatch& b = staged.batches[batch];
    UiElementRun& r = runs_[run];
    // Set after the last canvas because `staged.quads` may move while it grows, which would leave
    // earlier pointers dangling.
    r.quads = staged.quads.data() + b.firstQuad;
    r.quadCount = b.quadCount;
    r.kind = b.kind;
    r.texture = b.texture;
    r.clipped = b.clipped;
    r.clip = b.clip;
    r.bounds = b.bounds;
  }
  // The runs point into the graphics' own quads and `staged`, so the merge has to happen before
  // either changes.
  batcher_->Merge(runs_, layers_, screenSize_, out);
}

}  // namespace dw

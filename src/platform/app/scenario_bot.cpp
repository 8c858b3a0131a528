/*
 * Carries out one goal command of a scenario script at a time by acting as the player's hands and
 * eyes. A goal starts with Begin, which resolves its objects, resets the per-goal state and, for a
 * walk, plans a path; Step is then called again and again until it returns Done or Failed. The
 * steering goals read the main camera, turn angle errors into stick values through one learnt gain
 * per axis, and feed those to the input system. The waits feed nothing and only watch the trace or
 * a distance. Step reads the command stored by Begin, so it needs a Begin that returned true.
 */
#include "platform/app/scenario_bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "platform/app/scenario.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/nav/nav_path_query.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace dw {

namespace {
constexpr float kRadToDeg = 57.2957795f;
constexpr double kStuckSeconds = 3.0;
// Metres the distance must drop below the best so far to count as progress, so jitter on the spot
// does not restart the stuck timer.
constexpr float kProgressStep = 0.1f;
constexpr float kCornerReached = 0.3f;
constexpr double kLookSeconds = 2.0;
// Stick pushed while the gain is unknown, only to see how far the view turns.
constexpr float kProbe = 0.25f;
constexpr float kTurnShare = 0.6f;  // of the error turned per frame once the gain is known
constexpr float kMinStick = 0.02f;  // smaller pushes teach nothing about the gain
// Degrees off the point at which the forward push of a flight falls to zero.
constexpr float kFlyCone = 20.0f;

// Brings an angle into -180 to 180, so a turn takes the short way round: from yaw 170 to -170 the
// raw error is -340, which becomes 20.
float Wrap(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

// Yaw is 0 along +z and 90 along +x, the same sense as the right vector built in Walk.
float YawOf(Vec3 v) { return std::atan2(v.x, v.z) * kRadToDeg; }
// Positive when looking up. The floor on the length keeps a zero vector from dividing by zero, and
// the clamp keeps rounding from pushing asin outside its domain, which would give NaN.
float PitchOf(Vec3 v) {
  return std::asin(std::clamp(v.y / std::max(glm::length(v), 1e-6f), -1.0f, 1.0f)) * kRadToDeg;
}
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Formats into `out`, keeping its storage from one message to the next.
template <class... Args>
void Say(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  out.clear();
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

// Appends the objects tagged `tag` that are active in the hierarchy, from `o` down.
void CollectTagged(SceneObject* o, std::string_view tag, std::vector<Ref<SceneObject>>& out) {
  if (!o->activeInHierarchy()) return;  // nor is any child
  if (o->CompareTag(tag)) out.push_back(o);
  for (Transform* child : o->transform()->children()) CollectTagged(child->gameObject(), tag, out);
}

}  // namespace

// Returns the stick for the next frame and learns k, the degrees turned per frame at full stick,
// from what the previous push did. If a probe of 0.25 turned the view by 1 degree, k is 4, and an
// error of 5 gives 0.6 * 5 / 4 = 0.75. A negative k is fine: on an axis where a positive push
// lowers the angle, the division flips the stick. It must be called once per frame with the angle
// before the new push, or the change no longer belongs to the last stick.
float ScenarioBot::Gain::Steer(float angle, float error) {
  if (seen && std::fabs(last) >= kMinStick) {
    float change = Wrap(angle - previous);
    if (std::fabs(change) > 1e-4f) {
      // A frame whose turn goes against the gain learnt so far (a pitch held at its limit, a
      // view bobbing as the body walks) says nothing about the stick, and would flip it.
      float observed = change / last;
      // The first observation is taken whole; later ones are averaged in half and half, so k
      // follows a changing frame time without jumping.
      if (k == 0) k = observed;
      else if (observed * k > 0) k = 0.5f * (k + observed);
    }
  }
  seen = true;
  previous = angle;
  // Under half a degree no probe is sent, so an axis that is already aligned stays still and its
  // gain stays unknown until an error appears.
  if (k == 0) last = std::fabs(error) < 0.5f ? 0.0f : (error > 0 ? kProbe : -kProbe);
  else last = std::clamp(kTurnShare * error / k, -1.0f, 1.0f);
  return last;
}

ScenarioBot::ScenarioBot(Engine& engine, InputSystem& input) : engine_(engine), input_(input) {
  path_.reserve(128);
  bodies_.reserve(8);
}

bool ScenarioBot::View(Vec3& position, Vec3& forward) const {
  Camera* camera = Camera::main();
  if (!camera) return false;
  position = camera->transform()->position();
  forward = camera->transform()->forward();
  return true;
}

bool ScenarioBot::Body(Vec3& position) const {
  // The body is whichever of the player and the drone the view is on: the one nearest to
  // the main camera. With neither, the view itself.
  Vec3 view, forward;
  bool hasView = View(view, forward);
  const SceneObject* best = nullptr;
  float bestDistance = 0;
  for (const Ref<SceneObject>& ref : bodies_) {
    const SceneObject* o = ref.Get();
    if (!o || !o->activeInHierarchy()) continue;
    // Without a camera all distances are 0 and the first live entry wins; Begin collects those
    // tagged "Player" before those tagged "Drone".
    float d = hasView ? glm::distance(o->transform()->position(), view) : 0.0f;
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  if (best) {
    position = best->transform()->position();
    return true;
  }
  position = view;
  return hasView;
}

// Read afresh on each step, so a moving target is followed. The centre of the collider's bounds is
// preferred to the object's position, which may lie at its feet or outside its shape.
bool ScenarioBot::TargetPoint(Vec3& point) const {
  if (command_->path.empty()) {
    point = point_;
    return true;
  }
  if (!target_) return false;  // destroyed since the goal began
  if (Collider* c = target_->GetComponent<Collider>()) {
    point = c->bounds().center();
    return true;
  }
  point = target_->transform()->position();
  return true;
}

bool ScenarioBot::ViewHitsTarget() const {
  Vec3 from, forward;
  if (!target_ || !View(from, forward)) return false;
  LayerMask mask = LayerMask::DefaultRaycastLayers();
  int player = NameToLayer("Player");
  // Clears the bit of the player's layer, so a collider on it cannot stop a ray that starts at the
  // camera. With layer 3, the bit of value 8 goes. NameToLayer below zero leaves the mask as it
  // was.
  if (player >= 0) mask = LayerMask{mask.value & ~static_cast<int32_t>(1u << player)};
  RaycastHit hit;
  if (!Physics::Raycast(from, forward, hit, 100.0f, mask)) return false;
  Transform* t = hit.collider ? hit.collider->transform() : nullptr;
  // A collider on a child counts as the target too.
  return t && (t == target_->transform() || t->IsChildOf(*target_->transform()));
}

void ScenarioBot::Feed(Vec2 look, Vec2 move) {
  input_.FeedLookStick(look);
  input_.FeedAxis(Axis::Horizontal, move.x);
  input_.FeedAxis(Axis::Vertical, move.y);
}

// Walk, Fly and Look call this on every path that ends the goal, so the last input they feed is a
// centred stick and not the push of the frame before.
void ScenarioBot::Release() { Feed(Vec2(0.0f), Vec2(0.0f)); }

bool ScenarioBot::Begin(const ScenarioCommand& c, std::string& message) {
  using K = ScenarioCommand::Kind;
  // Only the address is kept, so the command must stay in place until the goal ends.
  command_ = &c;
  bodies_.clear();
  for (const char* tag : {"Player", "Drone"})
    for (SceneObject* root : engine_.roots()) CollectTagged(root, tag, bodies_);
  target_ = nullptr;
  object_ = nullptr;
  path_.clear();
  corner_ = 0;
  started_ = progressAt_ = Time::unscaledTime;
  // Larger than any real distance, so the first step always records progress.
  best_ = 1e30f;
  seenBody_ = false;
  yaw_ = {};
  pitch_ = {};
  // Trace lines written before the goal began are not searched by WaitTrace.
  scanned_ = Trace::History().size();
  auto find = [&](const std::string& path, Ref<SceneObject>& out) {
    out = engine_.Find(path);
    if (!out) Say(message, "there is no object \"{}\"", path);
    return static_cast<bool>(out);
  };
  switch (c.kind) {
    case K::WalkTo: {
      if (!find(c.path, target_)) return false;
      Vec3 from, to;
      if (!Body(from)) {
        message = "there is no body to walk (no object tagged \"Player\", no main camera)";
        return false;
      }
      // The result can be ignored, since the target was found just above.
      TargetPoint(to);
      NavigationSystem* nav = engine_.GetSystem<NavigationSystem>();
      NavPathResult r = nav ? FindNavPath(*nav, from, to, path_) : NavPathResult::NoMesh;
      if (r != NavPathResult::Found) {
        message = r == NavPathResult::NoMesh ? "no path: there is no navigation mesh under the body"
                                             : fmt::format("no path to {}", c.path);
        return false;
      }
      DW_TRACE("script", "walkto {}: {} corners", c.path, path_.size());
      return true;
    }
    case K::FlyTo:
      if (!c.path.empty() && !find(c.path, target_)) return false;
      point_ = c.point;
      return true;
    case K::LookAt: return find(c.path, target_);
    case K::WaitFor: return find(c.path, object_) && find(c.target, target_);
    default: return true;
  }
}

ScenarioBot::Status ScenarioBot::Step(std::string& message) {
  using K = ScenarioCommand::Kind;
  switch (command_->kind) {
    case K::WalkTo: return Walk(message);
    case K::FlyTo: return Fly(message);
    case K::LookAt: return Look(message);
    case K::WaitUntil: return WaitTrace(message);
    case K::WaitFor: return WaitDistance(message);
    default: return Status::Done;
  }
}

ScenarioBot::Status ScenarioBot::Walk(std::string& message) {
  Vec3 body, view, forward, goal;
  if (!Body(body) || !View(view, forward)) {
    Release();
    message = "the body is gone";
    return Status::Failed;
  }
  if (!TargetPoint(goal)) {
    Release();
    message = "the target is gone";
    return Status::Failed;
  }
  // Height is left out, so a target whose centre is above the ground can still be reached.
  float left = Flat(body, goal);
  if (left <= command_->radius) {
    Release();
    Vec3 to = goal - body;
    Say(message, "arrived {:.1f} m, facing {:.0f} deg off", left,
        std::fabs(Wrap(YawOf(to) - YawOf(forward))));
    return Status::Done;
  }
  if (left < best_ - kProgressStep) {
    best_ = left;
    progressAt_ = Time::unscaledTime;
  } else if (Time::unscaledTime - progressAt_ >= kStuckSeconds) {
    Release();
    Say(message, "no progress for {:.0f} s, {:.1f} m away", kStuckSeconds, left);
    return Status::Failed;
  }
  // A corner counts as reached within a frame's stride too, so a fast body at a long frame
  // time does not circle it.
  float stride = seenBody_ ? Flat(body, lastBody_) : 0.0f;
  lastBody_ = body;
  seenBody_ = true;
  // With a stride of 0.4 the reach is 0.6; with 0.1 it stays at the 0.3 floor. Several corners may
  // be passed in one frame, but the last one is never skipped.
  const float reach = std::max(kCornerReached, 1.5f * stride);
  while (corner_ + 1 < path_.size() && Flat(body, path_[corner_]) < reach) ++corner_;
  Vec3 aim = corner_ < path_.size() ? path_[corner_] : goal;
  // The path is planned only once, in Begin, so the last leg heads for the target's present
  // position instead of the planned end.
  if (corner_ + 1 >= path_.size()) aim = goal;
  Vec3 to = aim - body;
  to.y = 0;
  float yawError = Wrap(YawOf(to) - YawOf(forward));
  float yawStick = yaw_.Steer(YawOf(forward), yawError);
  // The error is the pitch negated, which brings the view back to level while walking.
  float pitchStick = pitch_.Steer(PitchOf(forward), -PitchOf(forward));
  // The stick walks along the view's own axes, so walking starts before the turn is done.
  Vec3 right = glm::cross(Vec3(0, 1, 0), Vec3(forward.x, 0, forward.z));
  Vec3 flatForward(forward.x, 0, forward.z);
  Vec2 move(0.0f);
  float len = glm::length(to);
  if (len > 1e-4f && glm::length(flatForward) > 1e-4f) {
    Vec3 dir = to / len;
    move = Vec2(glm::dot(dir, glm::normalize(right)), glm::dot(dir, glm::normalize(flatForward)));
    // Scales the larger part to a full push and keeps the direction: (0.5, 0.87) becomes about
    // (0.57, 1).
    move /= std::max(std::fabs(move.x), std::max(std::fabs(move.y), 1e-4f));
    move = glm::clamp(move, Vec2(-1.0f), Vec2(1.0f));
  }
  Feed(Vec2(yawStick, pitchStick), move);
  return Status::Running;
}

ScenarioBot::Status ScenarioBot::Fly(std::string& message) {
  Vec3 view, forward, goal;
  if (!View(view, forward)) {
    Release();
    message = "there is no main camera";
    return Status::Failed;
  }
  if (!TargetPoint(goal)) {
    Release();
    message = "the target is gone";
    return Status::Failed;
  }
  Vec3 to = goal - view;
  float left = glm::length(to);
  if (left <= command_->radius) {
    Release();
    Say(message, "arrived {:.1f} m", left);
    return Status::Done;
  }
  if (left < best_ - kProgressStep) {
    best_ = left;
    progressAt_ = Time::unscaledTime;
  } else if (Time::unscaledTime - progressAt_ >= kStuckSeconds) {
    Release();
    Say(message, "no progress for {:.0f} s, {:.1f} m away", kStuckSeconds, left);
    return Status::Failed;
  }
  float yawError = Wrap(YawOf(to) - YawOf(forward));
  // No wrap is needed here, as both pitches lie within -90 to 90.
  float pitchError = PitchOf(to) - PitchOf(forward);
  Vec2 look(yaw_.Steer(YawOf(forward), yawError), pitch_.Steer(PitchOf(forward), pitchError));
  // Forward eases off as the view turns away from the point, so a slow look (a low sensitivity
  // or a short frame) keeps up near the goal instead of stopping and starting at the cone's edge.
  float off = std::max(std::fabs(yawError), std::fabs(pitchError));
  // An error of 5 degrees gives 1 - 5 / 20 = 0.75 forward; from 20 degrees on the bot only turns.
  // The larger of the two errors decides.
  float forwardStick = std::clamp(1.0f - off / kFlyCone, 0.0f, 1.0f);
  Feed(look, Vec2(0.0f, forwardStick));
  return Status::Running;
}

ScenarioBot::Status ScenarioBot::Look(std::string& message) {
  Vec3 view, forward, goal;
  // Success is judged by the ray and not by the angle, so a large target is done before its centre
  // is reached. It is tested before the time limit, so a hit on the last frame still counts.
  if (ViewHitsTarget()) {
    Release();
    Say(message, "on target after {:.2f} s", Time::unscaledTime - started_);
    return Status::Done;
  }
  if (!View(view, forward) || !TargetPoint(goal) || Time::unscaledTime - started_ >= kLookSeconds) {
    Release();
    Say(message, "the view did not reach the target's collider in {:.0f} s", kLookSeconds);
    return Status::Failed;
  }
  Vec3 to = goal - view;
  Vec2 look(yaw_.Steer(YawOf(forward), Wrap(YawOf(to) - YawOf(forward))),
            pitch_.Steer(PitchOf(forward), PitchOf(to) - PitchOf(forward)));
  Feed(look, Vec2(0.0f));
  return Status::Running;
}

ScenarioBot::Status ScenarioBot::WaitTrace(std::string& message) {
  const auto& history = Trace::History();
  // A history shorter than the mark has been cut or cleared, so the search starts again at its
  // beginning.
  if (scanned_ > history.size()) scanned_ = 0;
  for (; scanned_ < history.size(); ++scanned_) {
    std::string_view line = history[scanned_];
    size_t f = line.find(" f=");
    size_t cat = f == std::string::npos ? std::string::npos : line.find(' ', f + 1);
    // The word after the " f=" field is the category. Lines of category "script" are passed over,
    // because the script's own trace may quote the awaited text and would satisfy the wait by
    // itself.
    if (cat != std::string::npos && line.compare(cat + 1, 7, "script ") == 0) continue;
    if (line.find(command_->text) != std::string::npos) {
      message = "seen";
      return Status::Done;
    }
  }
  if (Time::unscaledTime - started_ >= command_->within) {
    Say(message, "no trace line with \"{}\" in {:g} s", command_->text, command_->within);
    return Status::Failed;
  }
  return Status::Running;
}

ScenarioBot::Status ScenarioBot::WaitDistance(std::string& message) {
  if (!object_ || !target_) {
    message = "an object it measures is gone";
    return Status::Failed;
  }
  float d = glm::distance(object_->transform()->position(), target_->transform()->position());
  // Both comparisons include the radius itself, so a distance exactly equal to it ends a near wait
  // as well as a far one.
  if (command_->nearTarget ? d <= command_->radius : d >= command_->radius) {
    Say(message, "{:.1f} m", d);
    return Status::Done;
  }
  if (Time::unscaledTime - started_ >= command_->within) {
    Say(message, "still {:.1f} m after {:g} s", d, command_->within);
    return Status::Failed;
  }
  return Status::Running;
}

}  // namespace dw

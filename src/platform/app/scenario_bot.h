#pragma once
// ScenarioBot: the goal-directed scenario commands (walkto, flyto, lookat, waituntil, waitfor).
// Each frame it reads the view (the main camera) and the controlled body, and steers by the
// error through the same input state the devices feed: the look stick turns the view and the
// movement stick walks. It never moves a transform. The look gain is measured from the view's
// own response to the stick, so it steers alike at any look sensitivity and frame time.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"
#include "platform/math/math.h"

namespace dw {

struct ScenarioCommand;

class ScenarioBot {
 public:
  enum class Status { Running, Done, Failed };

  ScenarioBot(Engine& engine, InputSystem& input);

  /// Starts a goal command; false with `message` set when it cannot start (no such object,
  /// no path).
  bool Begin(const ScenarioCommand& c, std::string& message);
  /// One frame of the goal begun last, before the input step. Done or Failed come with
  /// `message` (what happened, for the trace or the failure).
  Status Step(std::string& message);
  /// Lets go of every stick the bot holds.
  void Release();
  /// The path being followed (empty when not walking), for the debug overlay.
  const std::vector<Vec3>& path() const { return path_; }

 private:
  struct Gain {
    float k = 0;         // change of the angle per unit of stick per frame (measured)
    float last = 0;      // stick fed last frame
    float previous = 0;  // angle seen last frame
    bool seen = false;
    float Steer(float angle, float error);
  };
  bool Body(Vec3& position) const;
  bool View(Vec3& position, Vec3& forward) const;
  bool TargetPoint(Vec3& point) const;
  bool ViewHitsTarget() const;
  Status Walk(std::string& message);
  Status Fly(std::string& message);
  Status Look(std::string& message);
  Status WaitTrace(std::string& message);
  Status WaitDistance(std::string& message);
  void Feed(Vec2 look, Vec2 move);

  Engine& engine_;
  InputSystem& input_;
  const ScenarioCommand* command_ = nullptr;
  Ref<SceneObject> target_;
  Ref<SceneObject> object_;               // waitfor: the object watched
  std::vector<Ref<SceneObject>> bodies_;  // tagged Player or Drone, found when a goal begins
  Vec3 point_{0.0f};
  std::vector<Vec3> path_;
  size_t corner_ = 0;
  Vec3 lastBody_{0.0f};
  bool seenBody_ = false;
  double started_ = 0;
  double progressAt_ = 0;
  float best_ = 0;
  size_t scanned_ = 0;
  Gain yaw_, pitch_;
};

}  // namespace dw

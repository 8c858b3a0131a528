/*
 * Caches the authored curve in world space and rebuilds it when the pose version, settings or
 * points differ from the last build.
 */
#include "platform/tween/spline_path.h"

#include "platform/core/transform.h"

namespace dw {

const CurvePath& SplinePath::worldCurve() const {
  const Transform* t = transform();
  uint64_t pose = t ? t->poseVersion() : 0;
  // The points come last, so the cheap checks can spare walking the list.
  if (isBuilt_ && pose == builtPose_ && closed == builtClosed_ && curve == builtType_ &&
      points == builtPoints_)
    return built_;
  builtPoints_ = points;
  worldPoints_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) worldPoints_[i] = t ? t->TransformPoint(points[i]) : points[i];
  built_.Build(worldPoints_, curve, closed);
  builtPose_ = pose;
  builtClosed_ = closed;
  builtType_ = curve;
  isBuilt_ = true;
  return built_;
}

void SplinePath::Awake() { worldCurve(); }

}  // namespace dw

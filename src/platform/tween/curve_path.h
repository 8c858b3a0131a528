#pragma once
// CurvePath: a curve through a list of points, measured along its length so that it can be
// walked at constant speed. Used by path tweens and by spline paths.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"

namespace dw {

/// How a path joins its points. Values are explicit for scene files.
enum class PathType : int32_t {
  /// Straight segments from point to point.
  Linear = 0,
  /// A smooth curve through every point (centripetal Catmull-Rom, which never loops between two
  /// points; the ends are extended by mirroring).
  CatmullRom = 1,
};

class CurvePath {
 public:
  /// Builds the curve through `points` (reusing storage). With `closed` the last point joins
  /// the first. Fewer than two points make a path of length 0 that stays on the point (or at
  /// the origin when there is none).
  void Build(std::span<const Vec3> points, PathType type, bool closed = false);

  /// Length of the curve in units.
  float length() const { return length_; }
  const std::vector<Vec3>& points() const { return points_; }
  PathType type() const { return type_; }
  bool closed() const { return closed_; }

  /// The point `distance` units along the curve (clamped to 0..length). Distance 0 is exactly
  /// the first point and `length` exactly the last (the first again when closed).
  Vec3 PointAt(float distance) const;
  /// The unit direction of travel at `distance` (forward when the curve has no length).
  Vec3 TangentAt(float distance) const;

 private:
  struct Segment {
    Vec3 p0, p1, p2, p3;
    float t0, t1, t2, t3;  // knots; only p1 and p2 matter for straight segments
  };
  int segmentCount() const { return static_cast<int>(segments_.size()); }
  Vec3 ControlPoint(int index) const;
  Vec3 SegmentPoint(int segment, float u) const;
  float SegmentSpeed(int segment, float u) const;

  std::vector<Vec3> points_;
  std::vector<Segment> segments_;
  // Cumulative length at the end of each sample span (the first entry is 0).
  std::vector<float> lengths_;
  // Speed (length per unit of segment parameter) at the start and end of each sample span.
  std::vector<Vec2> spanSpeeds_;
  int samplesPerSegment_ = 1;
  float length_ = 0.0f;
  PathType type_ = PathType::Linear;
  bool closed_ = false;
};

}  // namespace dw

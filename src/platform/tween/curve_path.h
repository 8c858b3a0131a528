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
  int segmentCount() const;
  Vec3 SegmentPoint(int segment, float u) const;
  Vec3 SegmentVelocity(int segment, float u) const;
  float ArcLength(int segment, float a, float b) const;
  Vec3 ControlPoint(int index) const;
  // Finds the sample span holding `distance`: the segment, a first guess of its parameter,
  // the parameter where the span starts and how far into the span the distance lies.
  void Locate(float distance, int& segment, float& u, float& spanStartU, float& intoSpan) const;

  std::vector<Vec3> points_;
  // Cumulative length at each sample; samplesPerSegment_ samples per segment plus the first.
  std::vector<float> lengths_;
  int samplesPerSegment_ = 1;
  float length_ = 0.0f;
  PathType type_ = PathType::Linear;
  bool closed_ = false;
};

}  // namespace dw

#include "platform/tween/curve_path.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {
// Sample spans per curved segment; with the cubic inversion below, the speed along the curve
// stays even to well under a percent.
constexpr int kCurveSamples = 24;

float Knot(Vec3 a, Vec3 b) { return std::sqrt(std::max(glm::length(b - a), 1e-4f)); }
}  // namespace

void CurvePath::Build(std::span<const Vec3> points, PathType type, bool closed) {
  points_.assign(points.begin(), points.end());
  type_ = type;
  closed_ = closed && points_.size() >= 2;
  samplesPerSegment_ = type == PathType::Linear ? 1 : kCurveSamples;
  int n = static_cast<int>(points_.size());
  int count = n < 2 ? 0 : (closed_ ? n : n - 1);
  segments_.resize(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) {
    Segment& g = segments_[static_cast<size_t>(s)];
    g.p0 = ControlPoint(s - 1);
    g.p1 = ControlPoint(s);
    g.p2 = ControlPoint(s + 1);
    g.p3 = ControlPoint(s + 2);
    // Centripetal knots (square roots of the point distances): the curve cannot loop or cusp
    // between two points even when authored points are unevenly spaced.
    g.t0 = 0.0f;
    g.t1 = g.t0 + Knot(g.p0, g.p1);
    g.t2 = g.t1 + Knot(g.p1, g.p2);
    g.t3 = g.t2 + Knot(g.p2, g.p3);
  }
  lengths_.clear();
  spanSpeeds_.clear();
  const size_t spans = static_cast<size_t>(count) * static_cast<size_t>(samplesPerSegment_);
  lengths_.reserve(spans + 1);
  if (type_ != PathType::Linear) spanSpeeds_.reserve(spans);
  length_ = 0.0f;
  lengths_.push_back(0.0f);
  for (int s = 0; s < count; ++s) {
    for (int i = 0; i < samplesPerSegment_; ++i) {
      float a = static_cast<float>(i) / static_cast<float>(samplesPerSegment_);
      float b = static_cast<float>(i + 1) / static_cast<float>(samplesPerSegment_);
      float span;
      if (type_ == PathType::Linear) {
        span = glm::length(SegmentPoint(s, b) - SegmentPoint(s, a));
      } else {
        // Simpson's rule on the speed: exact enough over one span, even round a hairpin.
        float va = SegmentSpeed(s, a), vb = SegmentSpeed(s, b);
        span = (b - a) / 6.0f * (va + 4.0f * SegmentSpeed(s, 0.5f * (a + b)) + vb);
        spanSpeeds_.emplace_back(va, vb);
      }
      length_ += span;
      lengths_.push_back(length_);
    }
  }
}

Vec3 CurvePath::ControlPoint(int index) const {
  int n = static_cast<int>(points_.size());
  if (closed_) return points_[static_cast<size_t>(((index % n) + n) % n)];
  if (index < 0) return 2.0f * points_[0] - points_[1];
  if (index >= n) return 2.0f * points_[static_cast<size_t>(n - 1)] - points_[static_cast<size_t>(n - 2)];
  return points_[static_cast<size_t>(index)];
}

Vec3 CurvePath::SegmentPoint(int segment, float u) const {
  const Segment& g = segments_[static_cast<size_t>(segment)];
  if (u <= 0.0f) return g.p1;
  if (u >= 1.0f) return g.p2;
  if (type_ == PathType::Linear) return g.p1 + (g.p2 - g.p1) * u;
  float t = g.t1 + (g.t2 - g.t1) * u;
  Vec3 a1 = g.p0 * ((g.t1 - t) / (g.t1 - g.t0)) + g.p1 * ((t - g.t0) / (g.t1 - g.t0));
  Vec3 a2 = g.p1 * ((g.t2 - t) / (g.t2 - g.t1)) + g.p2 * ((t - g.t1) / (g.t2 - g.t1));
  Vec3 a3 = g.p2 * ((g.t3 - t) / (g.t3 - g.t2)) + g.p3 * ((t - g.t2) / (g.t3 - g.t2));
  Vec3 b1 = a1 * ((g.t2 - t) / (g.t2 - g.t0)) + a2 * ((t - g.t0) / (g.t2 - g.t0));
  Vec3 b2 = a2 * ((g.t3 - t) / (g.t3 - g.t1)) + a3 * ((t - g.t1) / (g.t3 - g.t1));
  return b1 * ((g.t2 - t) / (g.t2 - g.t1)) + b2 * ((t - g.t1) / (g.t2 - g.t1));
}

float CurvePath::SegmentSpeed(int segment, float u) const {
  constexpr float h = 1e-3f;
  float a = std::max(u - h, 0.0f), b = std::min(u + h, 1.0f);
  // SegmentPoint snaps to the ends at 0 and 1, so stay just inside them.
  Vec3 pa = a <= 0.0f ? segments_[static_cast<size_t>(segment)].p1 : SegmentPoint(segment, a);
  Vec3 pb = b >= 1.0f ? segments_[static_cast<size_t>(segment)].p2 : SegmentPoint(segment, b);
  return glm::length(pb - pa) / (b - a);
}

Vec3 CurvePath::PointAt(float distance) const {
  if (points_.empty()) return Vec3(0.0f);
  if (segments_.empty()) return points_[0];
  if (!(distance > 0.0f)) return points_[0];
  if (distance >= length_) return closed_ ? points_[0] : points_.back();
  // The span holding `distance`: the first sample end at or beyond it.
  auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), distance);
  if (it == lengths_.end()) --it;
  size_t span = static_cast<size_t>(it - lengths_.begin()) - 1;
  float spanLength = lengths_[span + 1] - lengths_[span];
  float x = spanLength > 0.0f ? Clamp01((distance - lengths_[span]) / spanLength) : 0.0f;
  int segment = static_cast<int>(span) / samplesPerSegment_;
  float step = 1.0f / static_cast<float>(samplesPerSegment_);
  float u0 = static_cast<float>(static_cast<int>(span) % samplesPerSegment_) * step;
  float u;
  if (type_ == PathType::Linear) {
    u = x;
  } else {
    // The parameter as a cubic in the distance, matching the curve's speed at both ends of
    // the span: evenly spaced distances give evenly spaced points.
    Vec2 v = spanSpeeds_[span];
    float m0 = v.x > 1e-6f ? spanLength / v.x : step;
    float m1 = v.y > 1e-6f ? spanLength / v.y : step;
    float x2 = x * x, x3 = x2 * x;
    float du = (-2.0f * x3 + 3.0f * x2) * step + (x3 - 2.0f * x2 + x) * m0 + (x3 - x2) * m1;
    u = u0 + Clamp(du, 0.0f, step);
  }
  return SegmentPoint(segment, u);
}

Vec3 CurvePath::TangentAt(float distance) const {
  if (segments_.empty() || length_ <= 0.0f) return kForward;
  // A short chord around the point: cheap, and right at corners of straight paths too.
  float h = std::min(0.01f, length_ * 0.001f);
  float a = Clamp(distance - h, 0.0f, length_);
  float b = Clamp(distance + h, 0.0f, length_);
  if (b - a < h) {
    a = std::max(0.0f, b - h);
    b = std::min(length_, a + h);
  }
  Vec3 d = PointAt(b) - PointAt(a);
  float len = glm::length(d);
  return len > 1e-9f ? d / len : kForward;
}

}  // namespace dw

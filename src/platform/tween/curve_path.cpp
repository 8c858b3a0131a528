#include "platform/tween/curve_path.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {
// Enough samples that a curve's measured speed stays within a fraction of a percent of even.
constexpr int kCurveSamples = 24;
}

void CurvePath::Build(std::span<const Vec3> points, PathType type, bool closed) {
  points_.assign(points.begin(), points.end());
  type_ = type;
  closed_ = closed && points_.size() >= 2;
  samplesPerSegment_ = type == PathType::Linear ? 1 : kCurveSamples;
  lengths_.clear();
  length_ = 0.0f;
  int segments = segmentCount();
  lengths_.reserve(static_cast<size_t>(segments * samplesPerSegment_ + 1));
  lengths_.push_back(0.0f);
  for (int s = 0; s < segments; ++s) {
    for (int i = 0; i < samplesPerSegment_; ++i) {
      float a = static_cast<float>(i) / static_cast<float>(samplesPerSegment_);
      float b = static_cast<float>(i + 1) / static_cast<float>(samplesPerSegment_);
      length_ += ArcLength(s, a, b);
      lengths_.push_back(length_);
    }
  }
}

int CurvePath::segmentCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

Vec3 CurvePath::ControlPoint(int index) const {
  int n = static_cast<int>(points_.size());
  if (closed_) return points_[static_cast<size_t>(((index % n) + n) % n)];
  if (index < 0) return 2.0f * points_[0] - points_[1];
  if (index >= n) return 2.0f * points_[static_cast<size_t>(n - 1)] - points_[static_cast<size_t>(n - 2)];
  return points_[static_cast<size_t>(index)];
}

Vec3 CurvePath::SegmentPoint(int segment, float u) const {
  Vec3 p1 = ControlPoint(segment);
  Vec3 p2 = ControlPoint(segment + 1);
  if (u <= 0.0f) return p1;
  if (u >= 1.0f) return p2;
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
  // Centripetal knots (square roots of the point distances): the curve cannot loop or cusp
  // between two points even when authored points are unevenly spaced.
  Vec3 p0 = ControlPoint(segment - 1);
  Vec3 p3 = ControlPoint(segment + 2);
  auto knot = [](Vec3 a, Vec3 b) { return std::sqrt(std::max(glm::length(b - a), 1e-4f)); };
  float t0 = 0.0f;
  float t1 = t0 + knot(p0, p1);
  float t2 = t1 + knot(p1, p2);
  float t3 = t2 + knot(p2, p3);
  float t = t1 + (t2 - t1) * u;
  Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

Vec3 CurvePath::SegmentVelocity(int segment, float u) const {
  constexpr float h = 1e-3f;
  float a = std::max(u - h, 0.0f), b = std::min(u + h, 1.0f);
  return (SegmentPoint(segment, b) - SegmentPoint(segment, a)) / (b - a);
}

float CurvePath::ArcLength(int segment, float a, float b) const {
  if (type_ == PathType::Linear) return glm::length(SegmentPoint(segment, b) - SegmentPoint(segment, a));
  // Simpson's rule on the speed: exact enough over one sample span, even round a hairpin.
  float m = 0.5f * (a + b);
  return (b - a) / 6.0f *
         (glm::length(SegmentVelocity(segment, a)) + 4.0f * glm::length(SegmentVelocity(segment, m)) +
          glm::length(SegmentVelocity(segment, b)));
}

void CurvePath::Locate(float distance, int& segment, float& u, float& spanStartU,
                       float& intoSpan) const {
  // First sample at or beyond `distance`; the span before it holds the point.
  auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), distance);
  if (it == lengths_.end()) --it;
  size_t hi = static_cast<size_t>(it - lengths_.begin());
  size_t lo = hi - 1;
  float span = lengths_[hi] - lengths_[lo];
  float f = span > 0.0f ? (distance - lengths_[lo]) / span : 0.0f;
  f = Clamp01(f);
  segment = static_cast<int>(lo) / samplesPerSegment_;
  int sample = static_cast<int>(lo) % samplesPerSegment_;
  u = (static_cast<float>(sample) + f) / static_cast<float>(samplesPerSegment_);
  spanStartU = static_cast<float>(sample) / static_cast<float>(samplesPerSegment_);
  intoSpan = distance - lengths_[lo];
}

Vec3 CurvePath::PointAt(float distance) const {
  if (points_.empty()) return Vec3(0.0f);
  int segments = segmentCount();
  if (segments == 0) return points_[0];
  if (!(distance > 0.0f)) return points_[0];
  if (distance >= length_) return closed_ ? points_[0] : points_.back();
  int segment;
  float u, spanStartU, intoSpan;
  Locate(distance, segment, u, spanStartU, intoSpan);
  if (type_ == PathType::Linear) return SegmentPoint(segment, u);
  // The curve's speed changes inside a sample span, so the even split of the span is only a
  // first guess; Newton steps on the arc length from the span's start put the point at the
  // right distance.
  float lo = spanStartU, hi = spanStartU + 1.0f / static_cast<float>(samplesPerSegment_);
  for (int i = 0; i < 2; ++i) {
    float speed = glm::length(SegmentVelocity(segment, u));
    if (speed < 1e-6f) break;
    float error = ArcLength(segment, spanStartU, u) - intoSpan;
    u = Clamp(u - error / speed, lo, hi);
  }
  return SegmentPoint(segment, u);
}

Vec3 CurvePath::TangentAt(float distance) const {
  if (segmentCount() == 0 || length_ <= 0.0f) return kForward;
  // A short chord around the point: cheap, and right at corners of linear paths too.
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

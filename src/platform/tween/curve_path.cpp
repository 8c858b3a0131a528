#include "platform/tween/curve_path.h"

#include <algorithm>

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
    Vec3 prev = SegmentPoint(s, 0.0f);
    for (int i = 1; i <= samplesPerSegment_; ++i) {
      Vec3 p = SegmentPoint(s, static_cast<float>(i) / static_cast<float>(samplesPerSegment_));
      length_ += glm::length(p - prev);
      lengths_.push_back(length_);
      prev = p;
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
  Vec3 p0 = ControlPoint(segment - 1);
  Vec3 p3 = ControlPoint(segment + 2);
  float u2 = u * u;
  float u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

void CurvePath::Locate(float distance, int& segment, float& u) const {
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
}

Vec3 CurvePath::PointAt(float distance) const {
  if (points_.empty()) return Vec3(0.0f);
  int segments = segmentCount();
  if (segments == 0) return points_[0];
  if (!(distance > 0.0f)) return points_[0];
  if (distance >= length_) return closed_ ? points_[0] : points_.back();
  int segment;
  float u;
  Locate(distance, segment, u);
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

/*
 * Collects the lights a camera can see and hands them to the mesh program. GatherLights keeps one
 * directional light and a capped list of point and spot lights, ChooseLights picks the strongest
 * of that list for one object, and SetLightUniforms uploads the list. Instances store indices into
 * the list, so it must not change between batching and drawing.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/render/internal/gl_camera_pass.h"
#include "platform/render/internal/gl_renderer.h"
#include "platform/render/internal/shaders.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"

namespace dw::gl {
namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

void GlRenderer::GatherLights(RenderWorld& world) {
  frameLights_.clear();
  dirColor_ = Vec3(0.0f);
  float bestDir = -1.0f;
  for (const Light* l : world.lights.items()) {
    Vec3 color = Rgb(l->color) * l->intensity;
    if (l->type == LightType::Directional) {
      // Intensity alone decides, and the first of equals wins. Starting from -1 lets a light of
      // intensity 0 count too.
      if (l->intensity > bestDir) {
        bestDir = l->intensity;
        dirColor_ = color;
        dirDirection_ = l->transform()->forward();
      }
      continue;
    }
    // A zero range would also be divided by in ChooseLights.
    if (l->range <= 0.0f || static_cast<int>(frameLights_.size()) >= kMaxFrameLights) continue;
    Vec3 p = l->transform()->position();
    if (!SphereVisible(frustum_, p, l->range)) continue;
    // The angle is the full cone: 60 degrees gives cos 30, about 0.87.
    float cosHalf = std::cos(Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    Vec3 dir = l->transform()->forward();
    frameLights_.push_back(
        {Vec4(p, l->range), Vec4(color, l->type == LightType::Spot ? 2.0f : 1.0f), Vec4(dir, cosHalf)});
  }
  stats_.lights += static_cast<int>(frameLights_.size()) + (bestDir >= 0.0f ? 1 : 0);
}

// The mesh program must be in use. With no lights the arrays keep old values, which no instance
// refers to because its light count is 0.
void GlRenderer::SetLightUniforms() {
  const RenderSettings& rs = RenderSettings::Current();
  glUniform3f(mesh_.Loc("uAmbient"), rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
  glUniform3f(mesh_.Loc("uDirDir"), dirDirection_.x, dirDirection_.y, dirDirection_.z);
  glUniform3f(mesh_.Loc("uDirColor"), dirColor_.x, dirColor_.y, dirColor_.z);
  if (!frameLights_.empty()) {
    GLsizei n = static_cast<GLsizei>(frameLights_.size());
    Vec4 pos[kMaxFrameLights], col[kMaxFrameLights], spot[kMaxFrameLights];
    for (GLsizei i = 0; i < n; ++i) {
      pos[i] = frameLights_[i].posRange;
      col[i] = frameLights_[i].colorType;
      spot[i] = frameLights_[i].spot;
    }
    glUniform4fv(mesh_.Loc("uLightPos"), n, &pos[0][0]);
    glUniform4fv(mesh_.Loc("uLightColor"), n, &col[0][0]);
    glUniform4fv(mesh_.Loc("uLightSpot"), n, &spot[0][0]);
  }
}

// Keeps the indices sorted by falling weight with an insertion step per light. Distance is
// measured from the object's sphere: a light of colour sum 3 weighs 3 when it touches the sphere
// and 3 / (1 + 8 * 0.25) = 1 at half its range.
void GlRenderer::ChooseLights(Vec3 center, float radius, int* indices, int& count) {
  float weight[kMaxObjectLights];
  count = 0;
  for (int i = 0; i < static_cast<int>(frameLights_.size()); ++i) {
    const FrameLight& l = frameLights_[i];
    float range = l.posRange.w;
    float d = glm::length(Vec3(l.posRange) - center) - radius;
    if (d > range) continue;
    float x = std::max(d, 0.0f) / range;
    float w = (l.colorType.x + l.colorType.y + l.colorType.z) / (1.0f + 8.0f * x * x);
    // With a full list the new light starts past the end; each weaker entry moves down one place
    // and the weakest drops out. Equal weights keep the earlier light.
    int at = count < kMaxObjectLights ? count : kMaxObjectLights;
    while (at > 0 && weight[at - 1] < w) {
      if (at < kMaxObjectLights) {
        weight[at] = weight[at - 1];
        indices[at] = indices[at - 1];
      }
      --at;
    }
    if (at < kMaxObjectLights) {
      weight[at] = w;
      indices[at] = i;
      if (count < kMaxObjectLights) ++count;
    }
  }
}

}  // namespace dw::gl

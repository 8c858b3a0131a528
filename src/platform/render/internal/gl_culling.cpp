/*
 * Decides what a camera draws. ExtractFrustum takes six planes from the view-projection matrix,
 * SphereVisible tests bounding spheres against them, and CullRenderers writes one draw item per
 * material of each surviving mesh into the opaque or the transparent list. frustum_ must hold the
 * current camera's planes before CullRenderers runs.
 */
#include "platform/core/scene_object.h"
#include "platform/render/internal/gl_camera_pass.h"
#include "platform/render/internal/gl_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"

namespace dw::gl {

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the last matrix row
// plus or minus another. The matrix is indexed column first. Dividing by the normal's length makes
// plane distances comparable with a radius.
void ExtractFrustum(const Mat4& m, Vec4 planes[6]) {
  Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
  Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
  Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
  Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
  planes[0] = row3 + row0;
  planes[1] = row3 - row0;
  planes[2] = row3 + row1;
  planes[3] = row3 - row1;
  planes[4] = row3 + row2;
  planes[5] = row3 - row2;
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vec3(planes[i]));
}

// A centre 3 outside a plane passes with radius 5 and fails with radius 2. A sphere just beyond a
// frustum corner can still pass, which costs a draw but loses nothing.
bool SphereVisible(const Vec4 planes[6], Vec3 c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

void GlRenderer::CullRenderers(RenderWorld& world, Vec3 camPos, Vec3 camFwd) {
  opaque_.clear();
  transparent_.clear();
  for (MeshRenderer* mr : world.meshRenderers.items()) {
    MeshFilter* mf = mr->filter();
    if (!mf || !mf->mesh || mf->mesh->indices.empty()) continue;
    const Mesh* mesh = mf->mesh.get();
    const Mat4& model = mr->transform()->localToWorldMatrix();
    Vec3 scale = mr->transform()->lossyScale();
    Vec3 center = Vec3(model * Vec4(mesh->bounds().center, 1.0f));
    // Half the box diagonal, so rotation does not matter: extents (1, 2, 2) at scale 2 give 6.
    float radius = glm::length(mesh->bounds().extents * glm::abs(scale));
    ++stats_.meshRenderers;
    if (!SphereVisible(frustum_, center, radius)) {
      ++stats_.culled;
      continue;
    }
    float depth = glm::dot(center - camPos, camFwd);
    const auto& mats = mr->sharedMaterials();
    for (size_t i = 0; i < mats.size(); ++i) {
      const Material* mat = mats[i].get();
      if (!mat) continue;
      // Items of one key are drawn as one instanced batch.
      uint64_t key = ((reinterpret_cast<uintptr_t>(mat) >> 4 & 0xffffffffull) << 32) |
                     ((mesh->uid() & 0xffffff) << 8) | (i & 0xff);
      DrawItem item{key, depth, mr, mesh, mat, static_cast<uint32_t>(i), model, center, radius};
      (mat->shader == ShaderKind::Transparent || mat->color.a < 0.999f ? transparent_ : opaque_)
          .push_back(item);
    }
  }
}

}  // namespace dw::gl

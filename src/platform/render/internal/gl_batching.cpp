/*
 * Turns the culled draw items into instanced batches and draws them. BuildBatches sorts the items,
 * has AddBatch append their per-instance data to one shared array, and uploads that array;
 * DrawBatches then draws the opaque batches and after them the blended ones. The returned opaque
 * count is what splits batches_ between the two, so both calls must belong to the same camera.
 */
#include <algorithm>
#include <cstring>

#include "platform/render/internal/gl_camera_pass.h"
#include "platform/render/internal/gl_renderer.h"
#include "platform/render/internal/shaders.h"
#include "platform/render/material.h"

namespace dw::gl {

int ModeOf(ShaderKind k) {
  switch (k) {
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Emissive: return 2;
    default: return 0;
  }
}

// The items from begin to end must share mesh, material and submesh, as the batch takes these from
// the first. The batch remembers where its instances start, so batches can be reordered later
// without moving instance data.
void GlRenderer::AddBatch(const DrawItem* begin, const DrawItem* end) {
  Batch b{begin->mesh, begin->material, begin->submesh, static_cast<uint32_t>(instances_.size()),
          0,           begin->depth};
  bool lit = ModeOf(begin->material->shader) == 0;
  for (const DrawItem* it = begin; it != end; ++it) {
    Instance inst{};
    std::memcpy(inst.model, &it->model[0][0], sizeof inst.model);
    // The inverse transpose keeps normals perpendicular to stretched surfaces: a scale of 2 along
    // x halves a normal's x part.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it->model)));
    std::memcpy(inst.normal, &normal[0][0], sizeof inst.normal);
    if (lit) {
      int idx[kMaxObjectLights] = {};
      int n = 0;
      ChooseLights(it->center, it->radius, idx, n);
      for (int k = 0; k < n; ++k) inst.lights[k] = idx[k];
      inst.lightCount = n;
    }
    instances_.push_back(inst);
    b.depth = std::min(b.depth, it->depth);
  }
  b.instanceCount = static_cast<uint32_t>(instances_.size()) - b.firstInstance;
  batches_.push_back(b);
}

size_t GlRenderer::BuildBatches() {
  // One batch per mesh and material, near to far inside it; batches go near to far by their
  // nearest object, so hidden surfaces fail the depth test before they are shaded (fragment
  // work is what costs most on software drivers).
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.key != b.key ? a.key < b.key : a.depth < b.depth;
  });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  instances_.clear();
  batches_.clear();
  for (size_t i = 0; i < opaque_.size();) {
    size_t j = i + 1;
    while (j < opaque_.size() && opaque_[j].key == opaque_[i].key) ++j;
    AddBatch(&opaque_[i], &opaque_[j]);
    i = j;
  }
  std::sort(batches_.begin(), batches_.end(),
            [](const Batch& a, const Batch& b) { return a.depth < b.depth; });
  size_t opaqueBatches = batches_.size();
  // Added after the batch sort and one item at a time, so the far to near order that blending
  // needs survives.
  for (const DrawItem& item : transparent_) AddBatch(&item, &item + 1);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  return opaqueBatches;
}

void GlRenderer::DrawBatches(const Mat4& viewProj, Vec3 camPos, size_t opaqueBatches) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles are clockwise seen from the front, and the view keeps the picture unmirrored.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  glUseProgram(mesh_.id);
  SetFrameUniforms(mesh_, viewProj, camPos);
  SetLightUniforms();
  // Other passes have changed texture unit 0 since, so the first batch must set its material
  // again.
  boundMaterial_ = nullptr;
  for (size_t i = 0; i < opaqueBatches; ++i) DrawBatch(batches_[i]);

  if (batches_.size() > opaqueBatches) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depth but leave none, so they do not hide
    // what is drawn behind them later.
    glDepthMask(GL_FALSE);
    for (size_t i = opaqueBatches; i < batches_.size(); ++i) DrawBatch(batches_[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  boundMesh_ = nullptr;
}

}  // namespace dw::gl

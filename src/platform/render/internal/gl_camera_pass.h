#pragma once
// Helpers shared by the files of GlRenderer's camera pass (lights, culling, batching).

#include "platform/math/math.h"

namespace dw {

enum class ShaderKind;

namespace gl {

/// Frustum planes (a, b, c, d) pointing inwards, from a view-projection matrix.
void ExtractFrustum(const Mat4& m, Vec4 planes[6]);
/// False when the sphere lies wholly outside one of the planes.
bool SphereVisible(const Vec4 planes[6], Vec3 c, float r);
/// The mesh program's uMode for a shader kind: 0 lit, 1 unlit, 2 emissive.
int ModeOf(ShaderKind k);

}  // namespace gl
}  // namespace dw

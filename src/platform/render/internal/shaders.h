#pragma once
// GLSL 3.30 core sources of the backend's programs.

namespace dw::gl {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kFxVertex;
extern const char* const kFxFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const k2dVertex;
extern const char* const k2dFragment;
extern const char* const kFilterVertex;
extern const char* const kFilterFragment;

/// Point and spot lights the mesh program knows per frame, and per object.
inline constexpr int kMaxFrameLights = 64;
inline constexpr int kMaxObjectLights = 8;

}  // namespace dw::gl

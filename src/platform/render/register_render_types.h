#pragma once
// Registration of the render components, enums and records with the type registries.

namespace dw {

/// Registers every render component (MeshFilter, MeshRenderer, Light, Camera, RenderSettings,
/// VirtualCamera, CameraBlender, ParticleSystem, SpriteRenderer, TextMesh, ScreenFilter), their
/// enums, records and operations. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace dw

/*
 * Makes the render components, enums and records known to the type registries, and a few particle
 * operations known to the method registry. Everything goes through one function, which leaves the
 * TextAnchor enum to its own registration function because UI text shares it.
 */
#include "platform/render/register_render_types.h"
#include "platform/render/text_anchor.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen_filter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"

namespace dw {

void RegisterRenderTypes() {
  // Each component class is registered by its type alone, without a name given here. A new render
  // component needs its own line in this group.
  RegisterComponent<MeshFilter>();
  RegisterComponent<MeshRenderer>();
  RegisterComponent<Light>();
  RegisterComponent<Camera>();
  RegisterComponent<RenderSettings>();
  RegisterComponent<VirtualCamera>();
  RegisterComponent<CameraBlender>();
  RegisterComponent<ParticleSystem>();
  RegisterComponent<SpriteRenderer>();
  RegisterComponent<TextMesh>();
  RegisterComponent<ScreenFilter>();

  // The strings are separate from the C++ names, so renaming an enumerator does not change the
  // registered name, while editing a string does.
  RegisterEnum<ShaderKind>("ShaderKind", {{"Lit", ShaderKind::Lit},
                                          {"Unlit", ShaderKind::Unlit},
                                          {"Emissive", ShaderKind::Emissive},
                                          {"Transparent", ShaderKind::Transparent}});
  RegisterEnum<LightType>(
      "LightType",
      {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                    {"Exponential", FogMode::Exponential},
                                    {"ExponentialSquared", FogMode::ExponentialSquared}});
  RegisterEnum<ParticleSpace>("ParticleSpace",
                              {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  RegisterTextAnchor();
  RegisterEnum<TextAlignment>(
      "TextAlignment",
      {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
  // Here the names differ from the enumerators: "LED screen" stands for LedScreen and "old TV" for
  // OldTv.
  RegisterEnum<ScreenLook>("ScreenLook",
                           {{"LED screen", ScreenLook::LedScreen}, {"old TV", ScreenLook::OldTv}});
  // These are the element types of ParticleSystem's bursts and colorOverLifetime lists; they are
  // plain structs, not components, so they are registered as records.
  RegisterRecord<ParticleBurst>("ParticleBurst");
  RegisterRecord<ColorKey>("ColorKey");

  // Binds each name to a member function; Emit is the one that takes an argument, the particle
  // count.
  Methods::Add<ParticleSystem>("Play", &ParticleSystem::Play);
  Methods::Add<ParticleSystem>("Stop", &ParticleSystem::Stop);
  Methods::Add<ParticleSystem>("Clear", &ParticleSystem::Clear);
  Methods::Add<ParticleSystem>("Emit", &ParticleSystem::Emit);
}

}  // namespace dw

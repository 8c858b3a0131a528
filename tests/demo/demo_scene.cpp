/*
 * Builds two scenes entirely in code, by creating objects in the given Engine and filling in their
 * render components. Each builder sets the fog, places a camera, then adds meshes and lights
 * through a few shared helpers. The first scene is fixed and returns pointers to its main
 * components along with two floor points whose brightness can be compared. The second grows with
 * the box and light counts it is given. The returned pointers refer to components of objects made
 * through the engine, so callers borrow them and must not delete them.
 */
#include "demo_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen_filter.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"

namespace dw {
namespace {

// The texture may be left null for a plain colour. `scale` sets how often the texture repeats
// across the surface, so {8, 8} tiles it eight times each way.
MaterialPtr MakeMaterial(ShaderKind kind, Color color, TexturePtr texture = nullptr,
                         Vec2 scale = Vec2(1.0f)) {
  auto m = std::make_shared<Material>(kind, color);
  m->mainTexture = std::move(texture);
  m->mainTextureScale = scale;
  return m;
}

// The object gets no parent, so the local position, scale and angles are also its world values.
// Mesh and material are shared pointers: passing the same one for many objects shares it instead
// of copying its data.
SceneObject* AddMesh(Engine& engine, const char* name, MeshPtr mesh, MaterialPtr material, Vec3 position,
                     Vec3 scale, Vec3 euler = Vec3(0.0f)) {
  SceneObject* o = engine.CreateObject(name);
  o->transform()->SetLocalPosition(position);
  o->transform()->SetLocalScale(scale);
  o->transform()->SetLocalEulerAngles(euler);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return o;
}

Camera* AddCamera(Engine& engine, Vec3 position, Vec3 lookAt) {
  SceneObject* camObject = engine.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition(position);
  // Must follow SetPosition(), because the direction to the target depends on where the camera
  // stands.
  camObject->transform()->LookAt(lookAt);
  Camera* cam = camObject->AddComponent<Camera>();
  camObject->AddComponent<CameraBlender>();
  // The view follows a virtual camera placed where the camera starts.
  SceneObject* shot = engine.CreateObject("Shot");
  // Copied after LookAt(), so the shot has the camera's final pose and the view does not jump when
  // the blender takes over.
  shot->transform()->SetPositionAndRotation(camObject->transform()->position(),
                                            camObject->transform()->rotation());
  shot->AddComponent<VirtualCamera>();
  return cam;
}

}  // namespace

RenderDemo BuildRenderDemoScene(Engine& engine) {
  RenderDemo demo;
  SceneObject* settingsObject = engine.CreateObject("Render Settings");
  auto* settings = settingsObject->AddComponent<RenderSettings>();
  settings->ambientLight = {0.05f, 0.05f, 0.07f, 1.0f};
  settings->fog = true;
  settings->fogColor = {0.02f, 0.02f, 0.035f, 1.0f};
  // This mode works from fogDensity alone; the start and end distances belong to linear fog, which
  // the other scene uses.
  settings->fogMode = FogMode::ExponentialSquared;
  settings->fogDensity = 0.035f;

  demo.camera = AddCamera(engine, {0.0f, 2.4f, -7.0f}, {0.0f, 1.0f, 1.5f});

  auto floorTex = Texture::Grid(8, {0.35f, 0.35f, 0.38f, 1}, {0.55f, 0.55f, 0.58f, 1});
  AddMesh(engine, "Floor", MeshLibrary::Find("Plane"),
          MakeMaterial(ShaderKind::Lit, Color::White(), floorTex, {8, 8}), {0, 0, 2}, {2.0f, 1.0f, 2.0f});
  AddMesh(engine, "Back Wall", MeshLibrary::Find("Cube"),
          MakeMaterial(ShaderKind::Lit, {0.45f, 0.42f, 0.4f, 1},
                       Texture::Stripes(6, {0.9f, 0.9f, 0.9f, 1}, {0.75f, 0.75f, 0.78f, 1}), {4, 1}),
          {0, 3, 7}, {20, 6, 0.3f});

  auto boxMat = MakeMaterial(ShaderKind::Lit, {0.8f, 0.78f, 0.74f, 1},
                             Texture::Checker(4, {1, 1, 1, 1}, {0.7f, 0.7f, 0.72f, 1}));
  // Each row is a position and a scale. The height of the centre is half the box's size, so it
  // rests on the floor at y = 0: size 1.2 gives 0.6.
  const Vec3 boxes[][2] = {{{-3.4f, 0.5f, 0.8f}, {1, 1, 1}},
                           {{-1.2f, 0.6f, 2.8f}, {1.2f, 1.2f, 1.2f}},
                           {{2.2f, 0.75f, 1.2f}, {1.5f, 1.5f, 1.5f}},
                           {{3.8f, 0.4f, -0.5f}, {0.8f, 0.8f, 0.8f}},
                           {{0.6f, 0.35f, -1.2f}, {0.7f, 0.7f, 0.7f}}};
  int n = 0;
  // Each box is turned 20 degrees further than the one before: 0, 20, 40, 60 and 80.
  for (const auto& b : boxes)
    AddMesh(engine, "Box", MeshLibrary::Find("Cube"), boxMat, b[0], b[1], {0, 20.0f * n++, 0});

  // The lamp: an orange point light with a glowing bulb.
  const Color orange{1.0f, 0.42f, 0.12f, 1.0f};
  SceneObject* lampObject = engine.CreateObject("Lamp");
  lampObject->transform()->SetPosition({-2.4f, 1.1f, -1.6f});
  demo.lamp = lampObject->AddComponent<Light>();
  demo.lamp->type = LightType::Point;
  demo.lamp->color = orange;
  demo.lamp->intensity = 3.0f;
  demo.lamp->range = 4.0f;
  auto bulb = MakeMaterial(ShaderKind::Emissive, {0.3f, 0.1f, 0.0f, 1});
  // Set apart from the dark base colour and equal to the light's colour, so the bulb looks like
  // the source of the light. The bulb lights nothing itself; the Light at the same position does.
  bulb->emissionColor = orange;
  AddMesh(engine, "Bulb", MeshLibrary::Find("Sphere"), bulb, {-2.4f, 1.1f, -1.6f}, {0.2f, 0.2f, 0.2f});
  demo.floorUnderLamp = {-2.4f, 0.0f, -1.6f};
  // About 6.7 units from the lamp, beyond its range of 4, while the point under the lamp is only
  // 1.1 away. Moving the lamp or raising its range means checking both points again.
  demo.floorInShadow = {-3.2f, 0.0f, 5.0f};

  // A cold fill light from above so the boxes read in the dark.
  SceneObject* moon = engine.CreateObject("Moon");
  // Only the rotation is set, since a directional light shines the same way everywhere and its
  // position has no effect.
  moon->transform()->SetEulerAngles({60, 30, 0});
  auto* moonLight = moon->AddComponent<Light>();
  moonLight->type = LightType::Directional;
  moonLight->color = {0.5f, 0.6f, 1.0f, 1};
  moonLight->intensity = 0.25f;

  // A teal spot on the right-hand boxes.
  SceneObject* spotObject = engine.CreateObject("Spot");
  spotObject->transform()->SetPosition({2.5f, 4.0f, -1.0f});
  // Aims at the floor under the 1.5-unit box. The target is about 4.6 units away, well inside the
  // range of 9.
  spotObject->transform()->LookAt({2.2f, 0.0f, 1.2f});
  auto* spot = spotObject->AddComponent<Light>();
  spot->type = LightType::Spot;
  spot->color = {0.2f, 0.9f, 0.8f, 1};
  spot->intensity = 2.5f;
  spot->range = 9.0f;
  spot->spotAngle = 40.0f;

  SceneObject* sparks = engine.CreateObject("Sparks");
  sparks->transform()->SetPosition({1.0f, 0.1f, 0.2f});
  sparks->transform()->SetEulerAngles({-90, 0, 0});
  demo.sparks = sparks->AddComponent<ParticleSystem>();
  demo.sparks->emissionRate = 40.0f;
  demo.sparks->startLifetime = 1.6f;
  demo.sparks->startSpeed = 1.8f;
  demo.sparks->startSize = 0.12f;
  demo.sparks->startColor = {0.4f, 0.9f, 1.0f, 1.0f};
  // Alpha falls to 0 at the end of life, so sparks fade out instead of vanishing at once.
  demo.sparks->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {0.2f, 0.3f, 1.0f, 0.0f}}};
  demo.sparks->gravityModifier = 0.1f;
  // Thirty sparks at time 0 fill the first frames. After that, 40 a second living 1.6 s keep about
  // 64 in the air.
  demo.sparks->bursts = {{0.0f, 30}};

  SceneObject* sign = engine.CreateObject("Sign");
  // The wall is centred at z = 7 and 0.3 thick, so its front face is at 6.85; the text floats 0.05
  // in front of it.
  sign->transform()->SetPosition({-2.3f, 3.2f, 6.8f});
  demo.text = sign->AddComponent<TextMesh>();
  demo.text->text = "小心怪物";
  demo.text->characterSize = 1.0f;
  demo.text->fontSize = 64;
  demo.text->color = {0.85f, 1.0f, 0.9f, 1.0f};

  demo.filter = demo.camera->gameObject()->AddComponent<ScreenFilter>();
  demo.filter->look = ScreenLook::LedScreen;
  // Covers x from 0.5 to 1, the right half. Both floor points have negative x and lie in the left
  // half, so the filter does not alter them.
  demo.filter->rect = {0.5f, 0.0f, 0.5f, 1.0f};
  return demo;
}

Camera* BuildLitBoxesScene(Engine& engine, int boxCount, int lightCount) {
  SceneObject* settingsObject = engine.CreateObject("Render Settings");
  auto* settings = settingsObject->AddComponent<RenderSettings>();
  settings->fog = true;
  settings->fogMode = FogMode::Linear;
  settings->fogStartDistance = 20.0f;
  settings->fogEndDistance = 70.0f;

  // Keeps a negative count away from the square root below. With no boxes the floor, camera and
  // lights are still built.
  boxCount = std::max(boxCount, 0);
  // Makes the grid wider than it is deep: 100 boxes give ceil(sqrt(150)) = 13 columns and,
  // rounding up, 8 rows. The minimum of 1 keeps the division by columns valid when there are no
  // boxes.
  int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(boxCount * 1.5))));
  int rows = (boxCount + columns - 1) / columns;
  float spacing = 1.6f;
  float width = columns * spacing, depth = rows * spacing;
  // Stands 8 units in front of the near edge of the grid, so it moves back as rows are added.
  // Eight rows are 12.8 deep, which puts it at z = -14.4.
  Camera* cam = AddCamera(engine, {0.0f, 14.0f, -depth * 0.5f - 8.0f}, {0.0f, 0.0f, 0.0f});
  // The plane is taken to span 10 units at scale 1. The extra 1 in the scale leaves 5 units of
  // floor beyond the boxes on each side.
  AddMesh(engine, "Floor", MeshLibrary::Find("Plane"),
          MakeMaterial(ShaderKind::Lit, {0.5f, 0.5f, 0.52f, 1},
                       Texture::Grid(4, {0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.6f, 1}), {6, 6}),
          {0, 0, 0}, {width / 10.0f + 1, 1, depth / 10.0f + 1});
  auto boxMat = MakeMaterial(ShaderKind::Lit, {0.75f, 0.75f, 0.75f, 1},
                             Texture::Checker(2, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}));
  auto cube = MeshLibrary::Find("Cube");
  for (int i = 0; i < boxCount; ++i) {
    int cx = i % columns, cz = i / columns;
    // Heights repeat as 0.5, 1.5, 2.5, 1.0, 2.0. They look mixed but are the same in each run,
    // which keeps benchmark frames comparable.
    float h = 0.5f + 0.5f * static_cast<float>((i * 37) % 5);
    // Centres the grid on the origin: with 13 columns, x runs from -9.6 to 9.6. Half the height as
    // y puts each box on the floor.
    AddMesh(engine, "Box", cube, boxMat,
            {(cx - columns * 0.5f + 0.5f) * spacing, h * 0.5f, (cz - rows * 0.5f + 0.5f) * spacing},
            {1, h, 1});
  }
  const Color palette[] = {{1, 0.4f, 0.1f, 1}, {0.2f, 0.9f, 0.8f, 1}, {0.9f, 0.2f, 0.6f, 1},
                           {0.4f, 0.5f, 1, 1}, {1, 0.9f, 0.3f, 1},    {0.3f, 1, 0.3f, 1},
                           {1, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 1, 1}};
  for (int i = 0; i < lightCount; ++i) {
    SceneObject* o = engine.CreateObject("Light");
    // Spreads the lights evenly over a full turn, in radians. Together with the 0.3 factors below
    // they form an ellipse inside the grid, level with the tops of the tallest boxes.
    float a = 6.2831853f * i / std::max(lightCount, 1);
    o->transform()->SetPosition({std::cos(a) * width * 0.3f, 2.5f, std::sin(a) * depth * 0.3f});
    auto* l = o->AddComponent<Light>();
    l->type = LightType::Point;
    // Colours repeat from the ninth light on. The 8 must match the number of palette entries.
    l->color = palette[i % 8];
    l->intensity = 2.5f;
    l->range = 12.0f;
  }
  return cam;
}

}  // namespace dw

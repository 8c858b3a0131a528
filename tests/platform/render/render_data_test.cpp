// Render components as plain data: headless runs, materials, meshes, textures and particles.
#include <SDL.h>
#include <gtest/gtest.h>

#include "demo_scene.h"
#include "engine_fixture.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "platform/render/camera_blender.h"
#include "platform/render/camera_system.h"
#include "platform/render/draw2d.h"
#include "platform/render/font.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/register_render_types.h"
#include "platform/render/render_world.h"
#include "platform/render/screen_filter.h"
#include "platform/render/screenshot.h"
#include "platform/render/static_batch.h"
#include "platform/render/text_mesh.h"
#include "platform/render/virtual_camera.h"

using dwtest::EngineTest;

namespace {

// Checks the data side of rendering without opening a window: type names, cameras, render lists,
// materials, meshes, textures, particles, fonts, 2D draw lists and static batching. Tests that
// need a scene use the engine fixture, build objects, advance time with Step at 60 steps per
// second and read the components back. The others call the libraries and value types directly.
// Registries, mesh and texture libraries and the render world are reached through static calls, so
// state there can outlast one test.
TEST(RenderTypes, ScenesCanNameEveryRenderComponentAndTheTwoLooks) {
  dw::RegisterRenderTypes();
  for (const char* name : {"MeshFilter", "MeshRenderer", "Light", "Camera", "RenderSettings", "VirtualCamera",
                           "CameraBlender", "ParticleSystem", "SpriteRenderer", "TextMesh", "ScreenFilter"})
    EXPECT_NE(dw::TypeRegistry::FindComponent(name), nullptr) << name;
  const dw::EnumInfo* looks = dw::TypeRegistry::FindEnum("ScreenLook");
  ASSERT_NE(looks, nullptr);
  int64_t v = -1;
  EXPECT_TRUE(looks->Find("LED screen", v));
  EXPECT_EQ(v, static_cast<int64_t>(dw::ScreenLook::LedScreen));
  // The same variable serves both lookups, so the next check also shows that the second one
  // overwrote the first result.
  EXPECT_TRUE(looks->Find("old TV", v));
  EXPECT_EQ(v, static_cast<int64_t>(dw::ScreenLook::OldTv));
}

using HeadlessRenderTest = EngineTest;

TEST_F(HeadlessRenderTest, TheDemoSceneRunsWithoutAWindowOrAGlContext) {
  engine().AddSystem<dw::CameraSystem>(dw::SystemOrder::kCameras);
  dw::RenderDemo demo = dw::BuildRenderDemoScene(engine());
  // 120 steps are two seconds of game time, enough for the sparks to build up past the count
  // checked below.
  Step(120);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  // The data side lives on: the blender placed the camera, the sparks fly, the lists are kept.
  EXPECT_EQ(dw::Camera::main(), demo.camera);
  EXPECT_NE(demo.camera->gameObject()->GetComponent<dw::CameraBlender>()->activeVirtualCamera(), nullptr);
  EXPECT_GT(demo.sparks->particleCount(), 20);
  EXPECT_GE(dw::RenderWorld::Get().meshRenderers.size(), 8u);
  EXPECT_EQ(dw::RenderWorld::Get().screenFilters.size(), 1u);
  // No Step follows, so the filter must leave the list as soon as it is disabled; the same holds
  // for the main camera when its object is switched off.
  demo.filter->SetEnabled(false);
  EXPECT_EQ(dw::RenderWorld::Get().screenFilters.size(), 0u);
  demo.camera->gameObject()->SetActive(false);
  EXPECT_EQ(dw::Camera::main(), nullptr);
}

// A round trip: the screen point becomes a ray, a point on that ray is projected through the
// camera's matrices, and the result must land on the screen point it started from. The tilted
// camera, with all three angles set, would expose a wrong axis or sign that a straight view could
// hide.
TEST_F(HeadlessRenderTest, ARayThroughAScreenPointIsDrawnAtThatPoint) {
  auto* camera = engine().CreateObject("Eye")->AddComponent<dw::Camera>();
  camera->fieldOfView = 65.0f;
  camera->transform()->SetPosition(dw::Vec3(1.0f, 1.7f, -3.0f));
  camera->transform()->SetEulerAngles(dw::Vec3(20.0f, -35.0f, 5.0f));
  struct Case {
    const char* name;
    dw::Vec4 viewport;
    dw::Vec2 screen;
  };
  // Screen points count from the lower left. The viewport holds its origin in x and y and its size
  // in z and w, as fractions of the window. In the last case the camera covers 640 x 720 pixels
  // starting at x = 640, so 900 lies 260 pixels into it.
  const Case cases[] = {
      {"centre", {0, 0, 1, 1}, {640, 360}},
      {"lower left corner", {0, 0, 1, 1}, {0, 0}},
      {"towards the upper right", {0, 0, 1, 1}, {1100, 650}},
      {"in a camera drawn on the right half", {0.5f, 0, 0.5f, 1}, {900, 200}},
  };
  const dw::Vec2 window(1280.0f, 720.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->viewportRect = c.viewport;
    const dw::Vec3 direction = camera->ScreenPointToRayDirection(c.screen, window);
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    const dw::Vec2 size(window.x * c.viewport.z, window.y * c.viewport.w);
    // The aspect ratio comes from the camera's own part of the window, 640 / 720 in the last case,
    // not from the whole window. The distance of 7 is free to choose, as points along one ray
    // project to the same pixel.
    const dw::Vec4 clip = camera->ProjectionMatrix(size.x / size.y) * camera->ViewMatrix() *
                          dw::Vec4(camera->transform()->position() + direction * 7.0f, 1.0f);
    // Dividing by a w of zero or less would give a meaningless or mirrored position, so the test
    // stops here first.
    ASSERT_GT(clip.w, 0.0f) << "the point lies in front of the camera";
    const dw::Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 to the camera's rectangle and then shifts it by the rectangle's origin. For x =
    // 900 in the last case, ndc.x is -0.1875, and 640 + 0.8125 * 0.5 * 640 gives 900 again.
    const dw::Vec2 drawn =
        dw::Vec2(window.x * c.viewport.x, window.y * c.viewport.y) + (ndc + 1.0f) * 0.5f * size;
    EXPECT_NEAR(drawn.x, c.screen.x, 0.05f);
    EXPECT_NEAR(drawn.y, c.screen.y, 0.05f);
  }
}

TEST_F(HeadlessRenderTest, RenderListsHoldOnlyEnabledActiveComponentsAndForgetDestroyedOnes) {
  dw::RenderWorld& world = dw::RenderWorld::Get();
  // The render world is shared, so the counts below are relative to what it already holds.
  size_t before = world.meshRenderers.size();
  std::vector<dw::MeshRenderer*> renderers;
  for (int i = 0; i < 5; ++i) {
    dw::SceneObject* o = engine().CreateObject("Box");
    o->AddComponent<dw::MeshFilter>()->mesh = dw::MeshLibrary::Find("Cube");
    renderers.push_back(o->AddComponent<dw::MeshRenderer>());
  }
  EXPECT_EQ(world.meshRenderers.size(), before + 5);
  renderers[1]->SetEnabled(false);
  renderers[3]->gameObject()->SetActive(false);
  dw::Destroy(renderers[0]->gameObject());
  Step();
  // Five boxes were added and three left in different ways: one disabled, one on an inactive
  // object, one destroyed. The count is taken after a Step, so the test does not fix when within
  // the frame the destroyed box must go.
  EXPECT_EQ(world.meshRenderers.size(), before + 2);
  for (dw::MeshRenderer* r : world.meshRenderers.items()) {
    EXPECT_TRUE(r->isActiveAndEnabled());
  }
  renderers[1]->SetEnabled(true);
  // Box 3 still sits on an inactive object and box 0 is gone, so enabling box 1 brings back one
  // entry.
  EXPECT_EQ(world.meshRenderers.size(), before + 3);
}

TEST_F(HeadlessRenderTest, RendererMaterialsAreItsOwnCopiesOnceAskedFor) {
  auto shared = std::make_shared<dw::Material>(dw::ShaderKind::Lit, dw::Color::White());
  shared->name = "Lamp";
  std::vector<dw::MeshRenderer*> r;
  for (int i = 0; i < 2; ++i) {
    dw::SceneObject* o = engine().CreateObject("Light");
    r.push_back(o->AddComponent<dw::MeshRenderer>());
    // Both slots hold the same material object. That lets the checks below tell a copy per slot
    // from one copy shared by the whole renderer.
    r.back()->SetSharedMaterials({shared, shared});
  }
  // The status-light change: the second material turns green with a green emission.
  r[0]->materials()[1]->color = dw::Color::Green();
  r[0]->materials()[1]->SetColor("_EmissionColor", dw::Color::Green());
  EXPECT_EQ(r[0]->materials()[1]->GetColor("_EmissionColor"), dw::Color::Green());
  EXPECT_EQ(r[0]->materials()[0]->color, dw::Color::White());
  EXPECT_EQ(shared->color, dw::Color::White());
  // Reads through sharedMaterials, since asking for materials would give this renderer copies of
  // its own and no longer show the shared one.
  EXPECT_EQ(r[1]->sharedMaterials()[1]->emissionColor, dw::Color::Black());
  EXPECT_EQ(r[0]->material()->name, "Lamp (Instance)");

  // An unknown property name is logged and must leave the material's colour as it was.
  r[0]->material()->SetColor("_Tint", dw::Color::Red());
  EXPECT_TRUE(log.Contains("no colour property _Tint"));
  EXPECT_EQ(r[0]->material()->color, dw::Color::White());

  // A copy of the object looks the same, and changing the copy leaves the original alone.
  dw::SceneObject* copy = engine().Instantiate(*r[0]->gameObject());
  auto* copied = copy->GetComponent<dw::MeshRenderer>();
  ASSERT_EQ(copied->sharedMaterials().size(), 2u);
  // The green emission was set by property name and is read here from the field, so both must
  // reach the same value. This check comes before the copy is asked for its own materials, and so
  // shows what Instantiate handed over.
  EXPECT_EQ(copied->sharedMaterials()[1]->emissionColor, dw::Color::Green());
  copied->materials()[1]->color = dw::Color::Red();
  EXPECT_EQ(r[0]->materials()[1]->color, dw::Color::Green());
}

TEST(Meshes, EveryProceduralTriangleFacesOutwards) {
  struct Case {
    const char* name;
    dw::Vec3 inside;  // a point every face looks away from (or, for flat shapes, the facing side)
    bool flat;
    dw::Vec3 facing;
  };
  const Case cases[] = {
      {"Cube", {0, 0, 0}, false, {}},    {"Sphere", {0, 0, 0}, false, {}}, {"Cylinder", {0, 0, 0}, false, {}},
      {"Capsule", {0, 0, 0}, false, {}}, {"Plane", {}, true, dw::kUp},     {"Quad", {}, true, dw::kBack},
  };
  for (const Case& c : cases) {
    dw::MeshPtr m = dw::MeshLibrary::Find(c.name);
    ASSERT_NE(m, nullptr) << c.name;
    // The loop below reads three indices at a time and would run past the end if a triangle were
    // incomplete.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    EXPECT_EQ(m->normals.size(), m->positions.size()) << c.name;
    int wrong = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      dw::Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
               cc = m->positions[m->indices[i + 2]];
      // The cross product follows the order of the corners, so its direction tells which way the
      // triangle is wound. The stored normals are not used for this; only their number is checked.
      dw::Vec3 n = glm::cross(b - a, cc - a);
      if (glm::length(n) < 1e-7f) continue;  // the pole rows of a sphere
      // For a closed shape, outwards is from the inner point to the middle of the triangle. On a
      // flat shape that vector lies in the surface, its dot product with the normal would be zero,
      // and so a fixed facing direction is used.
      dw::Vec3 out = c.flat ? c.facing : (a + b + cc) / 3.0f - c.inside;
      if (glm::dot(n, out) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(Meshes, CombineTransformsPartsAndKeepsMirroredPartsFacingOut) {
  dw::MeshPtr cube = dw::MeshLibrary::Find("Cube");
  dw::Mat4 moved = glm::translate(dw::Mat4(1.0f), dw::Vec3(10, 0, 0));
  // Scaling x by -1 mirrors the cube, which turns the winding of its triangles round. Unless
  // Combine turns them back, this part would face inwards.
  dw::Mat4 mirrored = glm::scale(glm::translate(dw::Mat4(1.0f), dw::Vec3(-10, 0, 0)), dw::Vec3(-1, 1, 1));
  // With true as the last argument the parts stay apart as submeshes, which the loop below relies
  // on to know each part's centre.
  dw::MeshPtr walls = dw::Mesh::Combine({{cube.get(), moved}, {cube.get(), mirrored}}, true);
  ASSERT_EQ(walls->positions.size(), cube->positions.size() * 2);
  EXPECT_EQ(walls->submeshes.size(), 2u);
  // The cubes reach 0.5 from their centres at -10 and 10, so the whole spans -10.5 to 10.5, and
  // extents are half of that.
  EXPECT_NEAR(walls->bounds().extents.x, 10.5f, 1e-4f);
  for (int part = 0; part < 2; ++part) {
    dw::Vec3 centre{part == 0 ? 10.0f : -10.0f, 0, 0};
    dw::Mesh::SubMesh sm = walls->submesh(part);
    // The range counts entries of the index list, not triangles, hence the step of 3. The indices
    // already point into the combined positions, so no offset is added for the second part.
    for (uint32_t i = sm.first; i < sm.first + sm.count; i += 3) {
      dw::Vec3 a = walls->positions[walls->indices[i]], b = walls->positions[walls->indices[i + 1]],
               c = walls->positions[walls->indices[i + 2]];
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f) << "part " << part;
    }
  }
}

TEST(Textures, NamesDescribeProceduralTexturesOrSayWhatIsWrong) {
  struct Case {
    const char* name;
    bool ok;
    dw::Color firstPixel;  // transparent: not checked
    const char* error;
  };
  // In the short form a digit is doubled: the alpha 8 in #0f08 means 0x88, and 136 / 255 is 8 /
  // 15. The noise and dot textures have no first pixel that is checked.
  const Case cases[] = {
      {"solid #ff8000", true, {1, 128 / 255.0f, 0, 1}, ""},
      {"solid #0f08", true, {0, 1, 0, 8 / 15.0f}, ""},
      {"checker 4 #ffffff #000000", true, {1, 1, 1, 1}, ""},
      {"grid 8 #ff0000 #000000", true, {1, 0, 0, 1}, ""},
      {"stripes 3 #00ff00 #0000ff", true, {0, 1, 0, 1}, ""},
      {"noise 7 #000000 #ffffff", true, dw::Color::Clear(), ""},
      {"dot", true, dw::Color::Clear(), ""},
      {"solid orange", false, {}, "expected a colour"},
      {"checker 0 #fff #000", false, {}, "expected a count"},
      {"checker 4 #fff", false, {}, "expected a colour"},
      {"marble", false, {}, "no texture named marble"},
  };
  for (const Case& c : cases) {
    dw::TexturePtr t;
    std::string error;
    bool ok = dw::AssetField<dw::TexturePtr>::FromName(c.name, t, error);
    EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      continue;
    }
    ASSERT_NE(t, nullptr);
    // A texture must give back the exact name it was made from, so a saved scene can name it
    // again.
    EXPECT_EQ(dw::AssetField<dw::TexturePtr>::ToName(t), c.name);
    if (c.firstPixel.a > 0) {
      dw::Color p = t->GetPixel(0, 0);
      EXPECT_NEAR(p.r, c.firstPixel.r, 0.01f) << c.name;
      EXPECT_NEAR(p.g, c.firstPixel.g, 0.01f) << c.name;
      EXPECT_NEAR(p.b, c.firstPixel.b, 0.01f) << c.name;
      EXPECT_NEAR(p.a, c.firstPixel.a, 0.01f) << c.name;
    }
  }
  dw::TexturePtr again;
  std::string error;
  ASSERT_TRUE(dw::AssetField<dw::TexturePtr>::FromName("solid #ff8000", again, error));
  dw::TexturePtr first = dw::TextureLibrary::Resolve("solid #ff8000");
  EXPECT_EQ(again, first);  // described once, then shared
}

TEST(Assets, UnknownMeshAndMaterialNamesAreErrors) {
  dw::MeshPtr mesh;
  dw::MaterialPtr material;
  std::string error;
  EXPECT_FALSE(dw::AssetField<dw::MeshPtr>::FromName("Teapot", mesh, error));
  EXPECT_EQ(error, "no mesh named Teapot");
  EXPECT_FALSE(dw::AssetField<dw::MaterialPtr>::FromName("Gold", material, error));
  EXPECT_EQ(error, "no material named Gold");
  EXPECT_TRUE(dw::AssetField<dw::MaterialPtr>::FromName("Default", material, error));
  // An empty name is valid and means no mesh, unlike an unknown name.
  EXPECT_TRUE(dw::AssetField<dw::MeshPtr>::FromName("", mesh, error));
  EXPECT_EQ(mesh, nullptr);
}

using ParticleTest = EngineTest;

TEST_F(ParticleTest, RateBurstsLifetimeAndStop) {
  dw::SceneObject* o = engine().CreateObject("Sparks");
  auto* ps = o->AddComponent<dw::ParticleSystem>();
  ps->emissionRate = 30.0f;
  ps->startLifetime = 0.5f;
  ps->duration = 1.0f;
  ps->bursts = {{0.0f, 5}, {0.25f, 10}};
  // Stop and Clear drop anything emitted under the settings the component was added with, so Play
  // starts with no particles and the new values.
  ps->Stop();
  ps->Clear();
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0 fires on Play
  Step(14);                           // 0.233 s: the rate alone
  // 14 steps at 30 particles per second give 7 on top of the first burst. The tolerance of 1
  // allows for where in a step a particle falls due.
  EXPECT_NEAR(ps->particleCount(), 5 + 7, 1);
  Step(2);  // past 0.25 s: the second burst
  // 16 steps are 0.267 s: 8 particles from the rate, and nothing is old enough to die yet.
  EXPECT_NEAR(ps->particleCount(), 5 + 8 + 10, 1);
  Step(30);  // 0.77 s: the bursts have died, the rate keeps 15 alive
  // After 46 steps the second burst, fired at 0.25 s, has passed its end at 0.75 s. What remains
  // is 30 per second times a life of 0.5 s.
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  // Stop ends the emission but keeps living particles, so the system still counts as alive.
  ps->Stop();
  EXPECT_TRUE(ps->isAlive());
  // 31 steps are 0.517 s, just past the lifetime of the youngest particle.
  Step(31);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, OneShotSystemEndsAfterItsDurationAndLoopingOneRepeatsItsBursts) {
  struct Case {
    bool looping;
    int expectedBursts;
  };
  for (Case c : {Case{false, 1}, Case{true, 3}}) {
    dw::SceneObject* o = engine().CreateObject("Puff");
    auto* ps = o->AddComponent<dw::ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0.0f;
    // Particles outlive the whole run, so the final count is the number of bursts fired times 4.
    ps->startLifetime = 10.0f;
    ps->duration = 0.5f;
    ps->looping = c.looping;
    ps->bursts = {{0.1f, 4}};
    ps->Stop();
    ps->Clear();
    ps->Play();
    Step(75);  // 1.25 s: two and a half cycles
    // Looping, the burst comes at 0.1, 0.6 and 1.1 s, which makes 12 particles; the one shot
    // system fires at 0.1 s and stays at 4.
    EXPECT_EQ(ps->particleCount(), 4 * c.expectedBursts) << (c.looping ? "looping" : "one shot");
    // The one shot system has stopped playing although its particles are still there.
    EXPECT_EQ(ps->isPlaying(), c.looping);
    dw::Destroy(o);
    Step();
  }
}

TEST_F(ParticleTest, ColourAndSizeOverLifetime) {
  dw::SceneObject* o = engine().CreateObject("Glow");
  auto* ps = o->AddComponent<dw::ParticleSystem>();
  ps->startColor = {1, 0.5f, 1, 1};
  ps->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.5f, {0, 1, 0, 1}}, {1.0f, {0, 0, 0, 0}}};
  ps->startSize = 2.0f;
  ps->sizeOverLifetime = 0.5f;
  struct Case {
    float t;
    dw::Color color;
    float size;
  };
  // The time is a fraction of the particle's life. At 0.25 the gradient is halfway from white to
  // green, (0.5, 1, 0.5), and multiplied by the start colour it gives 0.5 in each channel. The
  // size factor runs from 1 to 0.5, so there it is 0.875, and 2 * 0.875 is 1.75.
  const Case cases[] = {{0.0f, {1, 0.5f, 1, 1}, 2.0f},
                        {0.25f, {0.5f, 0.5f, 0.5f, 1}, 1.75f},
                        {0.5f, {0, 0.5f, 0, 1}, 1.5f},
                        {1.0f, {0, 0, 0, 0}, 1.0f}};
  for (const Case& c : cases) {
    dw::Color k = ps->ColorAt(c.t);
    EXPECT_NEAR(k.r, c.color.r, 1e-5f) << c.t;
    EXPECT_NEAR(k.g, c.color.g, 1e-5f) << c.t;
    EXPECT_NEAR(k.b, c.color.b, 1e-5f) << c.t;
    EXPECT_NEAR(k.a, c.color.a, 1e-5f) << c.t;
    EXPECT_FLOAT_EQ(ps->SizeAt(c.t), c.size) << c.t;
  }
}

TEST(Screenshots, RequestsAreTimeColonPngFile) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
    const char* path;
  };
  // Spaces in the path are kept and zero seconds is allowed. Refused are a missing, negative or
  // non-numeric time, another file type, and a name that is nothing but the extension.
  const Case cases[] = {
      {"2:shot.png", true, 2.0, "shot.png"},
      {"0.5:/tmp/a b.png", true, 0.5, "/tmp/a b.png"},
      {"0:x.png", true, 0.0, "x.png"},
      {"shot.png", false, 0, ""},
      {":shot.png", false, 0, ""},
      {"-1:shot.png", false, 0, ""},
      {"two:shot.png", false, 0, ""},
      {"2:shot.jpg", false, 0, ""},
      {"2:.png", false, 0, ""},
  };
  for (const Case& c : cases) {
    dw::ScreenshotRequest r;
    std::string error;
    EXPECT_EQ(dw::ParseScreenshotRequest(c.text, r, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(r.seconds, c.seconds);
      EXPECT_EQ(r.path, c.path);
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(Text, TheCjkFontIsFoundAndDrawsChineseGlyphs) {
  // Without a font nothing below can be drawn, so the test stops here.
  ASSERT_FALSE(dw::Fonts::DefaultFontPath().empty());
  dw::TexturePtr t = dw::Fonts::Rasterize("小心怪物", 32, dw::TextAlignment::Left);
  ASSERT_NE(t, nullptr);
  // Four full-width characters at size 32 should take well over 24 pixels each.
  EXPECT_GT(t->width(), 4 * 24);
  int inked = 0;
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) inked += t->GetPixel(x, y).a > 0.5f;
  // Between a twentieth and a half of the pixels must be inked: a blank image fails the first
  // bound, solid blocks fail the second.
  EXPECT_GT(inked, t->width() * t->height() / 20);
  EXPECT_LT(inked, t->width() * t->height() / 2);
  dw::Vec2 two = dw::Fonts::Measure("小心\n怪物", 32);
  // A line break adds one whole line, so two lines measure twice the height of one.
  EXPECT_NEAR(two.y, 2 * dw::Fonts::Measure("小心", 32).y, 1.0f);
}

TEST(Draw2DList, QuadsBatchByTextureAndClip) {
  dw::Draw2D list;
  list.Begin(800, 600);
  auto tex = dw::Texture::Solid(dw::Color::Red());
  list.Rect({0, 0, 10, 10}, dw::Color::White());
  list.Rect({10, 0, 10, 10}, dw::Color::White());
  list.Image({0, 20, 10, 10}, tex);
  list.PushClip({0, 0, 100, 100});
  list.PushClip({50, 50, 100, 100});
  // This image lies left of the clip, which starts at x = 50, yet it is still recorded and counted
  // among the four quads below. Clipping is noted on the batch; it does not drop quads from the
  // list.
  list.Image({0, 40, 10, 10}, tex);
  list.PopClip();
  list.PopClip();
  // The two plain rectangles share a batch of 12 vertices, six per quad. The image starts a second
  // batch because of its texture, and the clipped image a third although the texture is the same.
  ASSERT_EQ(list.batches().size(), 3u);
  EXPECT_EQ(list.batches()[0].vertexCount, 12u);
  EXPECT_EQ(list.batches()[1].texture, tex.get());
  // The outer clip ends at 100 and the inner one runs from 50 to 150, so they overlap from 50 to
  // 100.
  const dw::Rect2D clip = list.batches()[2].clip;
  EXPECT_TRUE(list.batches()[2].clipped);
  EXPECT_FLOAT_EQ(clip.x, 50);
  EXPECT_FLOAT_EQ(clip.width, 50);  // the inner clip is cut to the outer one
  EXPECT_EQ(list.quadCount(), 4u);
  list.Begin(800, 600);
  EXPECT_EQ(list.quadCount(), 0u);
}

// Free-form quads over CPU images: batches split where the image or the clip changes, each
// image is listed once per frame, and an image whose buffer does not match its size is refused.
TEST(Draw2DList, CpuImageQuadsBatchByImageAndRefuseBadBuffers) {
  dw::CpuImage a = dw::CpuImage::Make(2, 2, dw::CpuImageFormat::Rgba8, 255);
  dw::CpuImage b = dw::CpuImage::Make(2, 2, dw::CpuImageFormat::Alpha8, 255);
  const dw::Draw2D::Vertex quad[4] = {{{0, 0}, {0, 0}, dw::Color::Red()},
                                      {{10, 0}, {1, 0}, dw::Color::Green()},
                                      {{12, 8}, {1, 1}, dw::Color::Blue()},
                                      {{0, 10}, {0, 1}, dw::Color::White()}};
  dw::Draw2D list;
  list.Begin(100, 100);
  EXPECT_TRUE(list.Quad(quad, &a));
  EXPECT_TRUE(list.Quad(quad, &a));
  EXPECT_TRUE(list.Quad(quad, &b));
  EXPECT_TRUE(list.Quad(quad));  // plain colour
  list.PushClip({5, 5, 20, 20});
  EXPECT_TRUE(list.Quad(quad, &a));
  list.PopClip();
  // The batches are the two quads of the first image, the second image, the plain quad, and the
  // first image again under a clip.
  ASSERT_EQ(list.batches().size(), 4u);
  EXPECT_EQ(list.batches()[0].vertexCount, 12u);
  // A batch refers to its image by position in the frame's image list, with -1 for none. The first
  // image comes back in the last batch under the same position instead of being listed twice.
  EXPECT_EQ(list.batches()[0].image, list.batches()[3].image);
  EXPECT_EQ(list.batches()[1].image, 1);
  EXPECT_EQ(list.batches()[2].image, -1);
  EXPECT_EQ(list.batches()[2].texture, nullptr);
  EXPECT_TRUE(list.batches()[3].clipped);
  ASSERT_EQ(list.images().size(), 2u);
  EXPECT_EQ(list.images()[1]->format, dw::CpuImageFormat::Alpha8);
  // A quad is written as two triangles that share the edge from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list.vertices()[size_t(i)].position, quad[order[i]].position) << i;
    EXPECT_EQ(list.vertices()[size_t(i)].color, quad[order[i]].color) << i;
  }

  struct Bad {
    const char* what;
    dw::CpuImage image;
  } bad[] = {
      {"no pixels", dw::CpuImage::Make(2, 2)},
      {"no width", dw::CpuImage::Make(0, 2)},
      {"short buffer", dw::CpuImage::Make(2, 2)},
  };
  // The images are made whole first and damaged here, so size and buffer disagree in just the way
  // the case describes.
  bad[0].image.pixels.clear();
  bad[2].image.pixels.resize(2 * 2);  // sized for coverage, read as colour
  for (const Bad& c : bad) {
    // A refused quad must leave no vertices behind, or later quads would be drawn from the wrong
    // place in the list.
    const size_t before = list.vertices().size();
    EXPECT_FALSE(list.Quad(quad, &c.image)) << c.what;
    EXPECT_EQ(list.vertices().size(), before) << c.what;
  }
  // Refused images must not have entered the list either; the two entries are those of the good
  // quads.
  EXPECT_EQ(list.images().size(), 2u);
  list.Begin(100, 100);
  EXPECT_TRUE(list.images().empty());
}

}  // namespace

namespace {

using StaticBatchTest = EngineTest;

TEST_F(StaticBatchTest, WallsOfOneMaterialBecomeOneMeshInThePlaceTheyWere) {
  auto brick = std::make_shared<dw::Material>();
  brick->name = "Brick";
  auto glow = std::make_shared<dw::Material>(dw::ShaderKind::Emissive);
  dw::SceneObject* map = engine().CreateObject("Map");
  map->transform()->SetPosition({100, 0, 0});
  map->transform()->SetLocalScale({2, 2, 2});
  // Makes a cube under the map and returns its renderer. The object is switched off last, after
  // its mesh and material are set, so the hidden wall differs from the others only in being
  // inactive.
  auto wall = [&](const char* name, dw::Vec3 at, dw::MaterialPtr m, bool active = true) {
    dw::SceneObject* o = engine().CreateObject(name, map->transform());
    o->transform()->SetLocalPosition(at);
    o->AddComponent<dw::MeshFilter>()->mesh = dw::MeshLibrary::Find("Cube");
    auto* r = o->AddComponent<dw::MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    o->SetActive(active);
    return r;
  };
  dw::MeshRenderer* a = wall("A", {0, 0, 0}, brick);
  dw::MeshRenderer* b = wall("B", {5, 0, 0}, brick);
  dw::MeshRenderer* lamp = wall("Lamp", {0, 3, 0}, glow);  // alone in its material: kept
  dw::MeshRenderer* hidden = wall("Hidden", {9, 0, 0}, brick, false);
  // The result counts the walls that were merged, not the meshes made.
  EXPECT_EQ(dw::CombineStaticMeshes(*map), 2);
  // Merged walls stay in the scene with their renderers switched off, so they are not drawn a
  // second time.
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(lamp->enabled());
  // The hidden wall is left out and its renderer's own flag untouched. Had it been merged, the
  // mesh would hold three cubes and reach x = 119.
  EXPECT_TRUE(hidden->enabled());
  dw::Transform* combined = map->transform()->Find("Combined Brick");
  ASSERT_NE(combined, nullptr);
  const dw::MeshPtr& mesh = combined->gameObject()->GetComponent<dw::MeshFilter>()->mesh;
  EXPECT_EQ(mesh->positions.size(), 2 * dw::MeshLibrary::Find("Cube")->positions.size());
  // In world space the merged mesh covers both walls: x from 99 to 111 (scale 2).
  dw::Vec3 lo = combined->TransformPoint(mesh->bounds().center - mesh->bounds().extents);
  dw::Vec3 hi = combined->TransformPoint(mesh->bounds().center + mesh->bounds().extents);
  EXPECT_NEAR(lo.x, 99.0f, 1e-3f);
  EXPECT_NEAR(hi.x, 111.0f, 1e-3f);
  // Compares pointers: the merged mesh must use the very same material object, so a later change
  // to it still shows.
  EXPECT_EQ(combined->gameObject()->GetComponent<dw::MeshRenderer>()->sharedMaterials()[0], brick);
}

}  // namespace

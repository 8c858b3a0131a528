/*
 * Builds the small game that the core tests run on: an engine with a null audio device,
 * preferences in a temporary folder and synthesized tones in place of recorded clips. The
 * constructor registers the types first, then installs the systems, refills the clip library and
 * adds the content library. LoadGame must follow before a test looks up scene objects, which
 * Object and Source find by path. The probes write their lifecycle events to a shared recorder, so
 * tests can compare the order in which objects wake and go.
 */
#include "core_fixture.h"

#include <map>
#include <memory>

#include "engine_fixture.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/synth.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/render/register_render_types.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween_system.h"

namespace coretest {

namespace {
/// Adds a plain tone called `name`; each clip is rendered once per test program.
void AddClip(const std::string& name, float seconds) {
  // The cache outlives the fixture, so a clip dropped by AudioClipLibrary::Clear is added again
  // without being rendered again. The first call for a name fixes its length.
  static std::map<std::string, std::shared_ptr<const dw::AudioClip>> rendered;
  auto& clip = rendered[name];
  if (!clip) {
    dw::SynthClip desc;
    desc.duration = seconds;
    desc.layers.push_back({});
    clip = dw::RenderSynthClip(name, desc);
  }
  dw::AudioClipLibrary::Add(clip);
}

std::string CounterNow() {
  game::GameController* c = game::GameController::ins;
  // A dash stands for a controller that does not exist yet or has fewer than three items, so a
  // probe that wakes early is still recorded.
  if (!c || c->theNumberOfItems.size() < 3) return "-";
  return std::to_string(c->theNumberOfItems[2].number);
}
}  // namespace

void OrderProbe::Awake() { dwtest::EventRecorder::Add("awake " + label + " counter=" + CounterNow()); }
void OrderProbe::OnDisable() { dwtest::EventRecorder::Add("disable " + label); }
void OrderProbe::OnDestroy() { dwtest::EventRecorder::Add("destroy " + label); }

CoreTest::CoreTest() {
  dw::RegisterPlatformTypes();
  dw::RegisterRenderTypes();
  game::RegisterGameTypes();
  dw::RegisterComponent<OrderProbe>();

  auto folder = dw::SetUpDataFolder(dataDir_.string());
  EXPECT_TRUE(folder) << folder.error();
  dw::InstallPreferenceStore(engine(), dataDir_);
  input_ = &dw::InstallInput(engine());
  dw::InstallAudio(engine(), dw::AudioDeviceKind::Null);
  dw::TweenSystem::Install(engine());
  engine().AddSystem<dw::PhysicsWorld>(dw::SystemOrder::kPhysics);

  // The clip library is shared by the whole test program, so it is emptied before this test's
  // clips go in.
  dw::AudioClipLibrary::Clear();
  AddClip("Music", 6.0f);
  AddClip("Click", 0.1f);
  for (const char* effect : {"OpenDoor", "PickKey", "KnockDoor", "MorvikVoice"}) AddClip(effect, 1.0f);
  for (const char* loop : {"Step", "BGMBossMap2"}) AddClip(loop, 1.0f);
  for (const char* speech : {"map1VoiceC1", "map1VoiceC2", "voiceCharacter1", "voiceCharacter5"})
    AddClip(speech, 8.0f);

  content_ = &engine().AddSystem<dw::ContentLibrary>(0, DW_CORE_TEST_DATA);
}

CoreTest::~CoreTest() { dw::AudioClipLibrary::Clear(); }

void CoreTest::LoadGame() {
  auto scene = content().LoadScene("scenes/game.json");
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  Step(1, kFrame);
}

void CoreTest::Run(double seconds) { Step(static_cast<int>(seconds * 32.0 + 0.5), kFrame); }

dw::SceneObject& CoreTest::Object(const std::string& path) {
  dw::SceneObject* o = engine().Find(path);
  EXPECT_NE(o, nullptr) << path;
  return *o;
}

dw::AudioSource& CoreTest::Source(const std::string& path) {
  return *Object(path).GetComponent<dw::AudioSource>();
}

}  // namespace coretest

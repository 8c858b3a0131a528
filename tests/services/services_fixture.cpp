/*
 * Builds the game under test in stages: the constructor sets up the engine systems, Install adds
 * the local services, and LoadGame creates the scene and runs one frame. Install must come before
 * LoadGame, so that the services exist when the scene's objects start.
 */
#include "services_fixture.h"

#include "platform/data/content_library.h"
#include "platform/input/input.h"
#include "platform/services/service_keys.h"
#include "platform/ui/sprite.h"

namespace servicestest {

// dataDir_ can be used here because TempDataFolder is the first base and is constructed before
// this body runs.
ServicesTest::ServicesTest() {
  playertest::InstallPlayerSystems(engine(), dataDir_);
  dw::InstallInput(engine());
}

void ServicesTest::Install(const std::function<void(dw::LocalServiceSettings&)>& adjust) {
  auto settings = dw::LoadServiceSettings(DW_CONTENT_DIR "/services.json");
  ASSERT_TRUE(settings) << settings.error();
  if (adjust) adjust(*settings);
  dw::ServiceKeys keys;
  // A key file that does not load is no error; the keys then keep their defaults. The attribution
  // token is replaced either way, so tests can search for a known text.
  if (auto loaded = dw::LoadServiceKeys(dw::DefaultServiceKeysFile())) keys = *loaded;
  keys.attributionAppToken = dw::Secret(kToken);
  local_ = &dw::InstallLocalServices(engine(), *settings, keys, DW_CONTENT_DIR, dataDir_);
}

void ServicesTest::LoadGame(const std::function<void()>& beforeFirstFrame) {
  auto* content = engine().GetSystem<dw::ContentLibrary>();
  dw::SpriteLibrary::SetSearchPaths({DW_CONTENT_DIR});
  auto scene = content->LoadScene(DW_CONTENT_DIR "/scenes/game.json");
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  if (beforeFirstFrame) beforeFirstFrame();
  Step(1, kFrame);
}

std::vector<std::string> ServicesTest::LinesStartingWith(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& line : log.lines())
    for (const std::string& p : prefixes)
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        // Stops at the first matching prefix, so a line that fits two is listed once.
        break;
      }
  return out;
}

}  // namespace servicestest

// Every file the game ships in content/ loads without a problem.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"
#include "game.h"
#include "platform/app/platform_setup.h"
#include "platform/data/content_library.h"

namespace fs = std::filesystem;

namespace {

class ContentFilesTest : public dwtest::EngineTest {
 protected:
  // The type registrations run before any asset, scene or template is read. The reference stays
  // usable for the whole test because the engine owns the library as one of its systems.
  ContentFilesTest() : content(engine().AddSystem<dw::ContentLibrary>(0, DW_CONTENT_PATH)) {
    dw::RegisterPlatformTypes();
    game::RegisterGameTypes();
    auto assets = dw::LoadPlatformAssets(DW_CONTENT_PATH);
    EXPECT_TRUE(assets) << assets.error();
  }
  dw::ContentLibrary& content;
};

TEST_F(ContentFilesTest, TheProjectEveryTemplateAndEverySceneLoad) {
  auto project = content.LoadProject();
  ASSERT_TRUE(project) << project.error();
  // With an empty scene list the loop below would pass without loading anything.
  ASSERT_FALSE(project->scenes.empty());
  for (const std::string& scene : project->scenes) {
    auto loaded = content.LoadScene(scene);
    // EXPECT rather than ASSERT lets one run report each broken file instead of stopping at the
    // first.
    EXPECT_TRUE(loaded) << loaded.error();
  }
  int templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(DW_CONTENT_PATH) / "templates")) {
    if (entry.path().extension() != ".json") continue;
    ++templates;
    // LoadTemplate takes a path relative to the content root with forward slashes on each
    // platform, such as templates/items/battery.json.
    std::string file = fs::relative(entry.path(), DW_CONTENT_PATH).generic_string();
    auto loaded = content.LoadTemplate(file);
    EXPECT_TRUE(loaded) << loaded.error();
  }
  EXPECT_GT(templates, 0);
}

TEST_F(ContentFilesTest, TheFirstSceneComesAliveFromTheBuildList) {
  auto project = content.LoadProject();
  ASSERT_TRUE(project) << project.error();
  engine().SetBuildScenes(content.BuildList(*project));
  engine().LoadScene(0);
  // One frame lets the requested scene come up before its objects are counted.
  Step();
  EXPECT_GT(engine().objectCount(), 0u);
  EXPECT_FALSE(log.Contains("failed to load"));
}

}  // namespace

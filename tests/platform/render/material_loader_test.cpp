// Named materials from a content file: values land in the library; a file with any problem adds
// nothing and says where each problem is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/material.h"
#include "platform/render/material_loader.h"
#include "platform/render/register_render_types.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Writes small JSON texts into a temporary folder, loads them with LoadMaterials or
// LoadMaterialFiles, and checks both the returned count or error and what MaterialLibrary then
// finds. The library is reached through static calls and outlives a single test, so the tests use
// different material names. Render types are registered in the constructor, before a test body can
// load anything.
class MaterialLoaderTest : public ::testing::Test {
 protected:
  MaterialLoaderTest() { dw::RegisterRenderTypes(); }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned. Writing again under the default name replaces the earlier file; a test that
  // needs two files at once must pass a second name.
  fs::path Write(const std::string& text, const char* file = "materials.json") {
    fs::path p = dir_ / file;
    std::ofstream(p) << text;
    return p;
  }
  dwtest::TempFolder dir_{"dw-materials"};
};

TEST_F(MaterialLoaderTest, MaterialsLandInTheLibraryWithTheirValues) {
  auto loaded = dw::LoadMaterials(Write(R"({
    // comments are allowed
    "materials": {
      "TestWall": {"shader": "Lit", "color": "#336699"},
      "TestLamp": {"shader": "Emissive", "_EmissionColor": [1, 0.5, 0], "mainTextureScale": [2, 3]}
    }
  })"));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, 2);
  dw::MaterialPtr wall = dw::MaterialLibrary::Find("TestWall");
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->name, "TestWall");
  // 0x99 is 153, and 153 / 255 gives 0.6.
  EXPECT_NEAR(wall->color.b, 0x99 / 255.0f, 1e-6);
  dw::MaterialPtr lamp = dw::MaterialLibrary::Find("TestLamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->shader, dw::ShaderKind::Emissive);
  // Three numbers give no alpha, and the colour is expected to come out opaque.
  EXPECT_EQ(lamp->emissionColor, dw::Color(1, 0.5f, 0, 1));
  EXPECT_EQ(lamp->mainTextureScale, dw::Vec2(2, 3));
}

TEST_F(MaterialLoaderTest, ProblemsAreLocatedAndNothingIsAdded) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // Column 25 of the first text is the opening quote of "colour", so the position must point at
  // the key itself and not at the record around it.
  const Case cases[] = {
      {"unknown field", R"({"materials": {"BadA": {"colour": "#fff"}}})",
       ":1:25: materials.BadA.colour: record has no field"},
      {"shader not defined", R"({"materials": {"BadB": {"shader": "Glass"}}})", "\"Glass\""},
      {"colour of the wrong form", R"({"materials": {"BadC": {"color": "#12"}}})", "is not a colour"},
      {"syntax error", R"({"materials": {"BadD": )", ":1:"},
      {"no materials table", R"({"mats": {}})", "expected {\"materials\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = Write(c.text);
    auto loaded = dw::LoadMaterials(file);
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr(file.string()));
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr(c.message));
  }
  for (const char* name : {"BadA", "BadB", "BadC", "BadD"}) EXPECT_FALSE(dw::MaterialLibrary::Find(name));
  // One bad entry keeps the good ones of the same file out too.
  auto mixed = dw::LoadMaterials(Write(R"({"materials": {"GoodE": {}, "BadE": {"shader": 9}}})"));
  EXPECT_FALSE(mixed);
  EXPECT_FALSE(dw::MaterialLibrary::Find("GoodE"));
  EXPECT_FALSE(dw::LoadMaterials(dir_ / "missing.json"));
}

TEST_F(MaterialLoaderTest, SeveralFilesLoadAsOneSetAndANameDefinedTwiceIsRefused) {
  fs::path base = Write(R"({"materials": {"SetWall": {"color": "#101010"}}})");
  fs::path chapter = Write(R"({"materials": {"SetLamp": {"shader": "Emissive"}}})", "chapter.json");
  auto loaded = dw::LoadMaterialFiles({base, chapter});
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, 2);
  EXPECT_TRUE(dw::MaterialLibrary::Find("SetLamp"));

  // A second file that reuses a name would silently change every renderer that names it.
  fs::path clash = Write(R"({"materials": {"SetDoor": {}, "SetWall": {"color": "#ffffff"}}})", "clash.json");
  // The base file is passed again although its wall is already in the library; the error must be
  // about the two files of this call.
  auto refused = dw::LoadMaterialFiles({base, clash});
  ASSERT_FALSE(refused);
  EXPECT_THAT(
      refused.error(),
      ::testing::HasSubstr(clash.string() + ": materials.SetWall: already defined in " + base.string()));
  EXPECT_FALSE(dw::MaterialLibrary::Find("SetDoor"));
  // 0x10 is 16, about 0.063 after division by 255; had the refused file won, red would be 1.
  EXPECT_NEAR(dw::MaterialLibrary::Find("SetWall")->color.r, 0x10 / 255.0f, 1e-6);
}

}  // namespace

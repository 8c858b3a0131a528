// Sprites by name: procedural shapes and icons, PNG files from the sprite folders.
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/sprite.h"
#include "temp_folder.h"
#include "ui_fixture.h"

using dw::Vec2;

namespace dwtest {
namespace {

// Reads the fourth byte of an RGBA pixel, rows stored top first without padding. In a sprite 40
// wide, (20, 20) is byte (20 * 40 + 20) * 4 + 3 = 3283. There is no bounds check, so x and row
// must lie inside the texture.
uint8_t AlphaAt(const dw::Sprite& s, int x, int row) {
  return s.texture->pixels[(size_t(row) * size_t(s.texture->width) + size_t(x)) * 4 + 3];
}

TEST(Sprites, ProceduralNamesMakeWhiteShapesOfTheirSize) {
  struct Case {
    std::string name;
    Vec2 size;
  } cases[] = {
      {"circle", {128, 128}},
      {"circle(size=40)", {40, 40}},
      {"ring(size=64, width=6)", {64, 64}},
      {"rounded_rect(width=120,height=48,radius=12)", {120, 48}},
      {"arrow(size=32, dir=up)", {32, 32}},
      {"pause", {128, 128}},
      {"gear(size=96)", {96, 96}},
  };
  for (const Case& c : cases) {
    std::string error;
    dw::SpriteRef s = dw::SpriteLibrary::Find(c.name, &error);
    ASSERT_NE(s, nullptr) << c.name << ": " << error;
    EXPECT_EQ(s->size, c.size) << c.name;
    EXPECT_EQ(s->name, c.name);
    // Compares the references, not the pixels: a second lookup that built an equal sprite anew
    // would fail here.
    EXPECT_EQ(s, dw::SpriteLibrary::Find(c.name)) << "made once, then shared";
  }
  dw::SpriteRef circle = dw::SpriteLibrary::Find("circle(size=40)");
  EXPECT_EQ(AlphaAt(*circle, 20, 20), 255);  // inside
  EXPECT_EQ(AlphaAt(*circle, 0, 0), 0);      // the corner lies outside the circle
  dw::SpriteRef ring = dw::SpriteLibrary::Find("ring(size=64, width=6)");
  EXPECT_EQ(AlphaAt(*ring, 32, 32), 0);  // a ring is hollow
  // Row 3 is about 29 pixels from the centre at 32, in the middle of a 6-pixel band that reaches
  // from 26 to 32.
  EXPECT_EQ(AlphaAt(*ring, 32, 3), 255);
  dw::SpriteRef up = dw::SpriteLibrary::Find("arrow(size=32, dir=up)");
  EXPECT_EQ(AlphaAt(*up, 16, 4), 255) << "the tip points to the top row";
  EXPECT_EQ(AlphaAt(*up, 16, 31), 0);
}

TEST(Sprites, BadNamesSayWhatIsWrong) {
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"hexagon", "no sprite named \"hexagon\""},
      {"circle(size=big)", "size must be a number"},
      {"ring(size=64, colour=red)", "unknown parameter \"colour\""},
      {"arrow(dir=sideways)", "dir must be right, left, up or down"},
      {"circle(size=40", "missing ')'"},
      {"missing.png", "no such file"},
      {"../secret.png", "must stay inside the sprite folders"},
      {"/etc/passwd.png", "must stay inside the sprite folders"},
  };
  for (const Case& c : cases) {
    dw::SpriteRef s;
    // Fresh for each case, so a message left by one bad name cannot satisfy the check for the
    // next.
    std::string error;
    EXPECT_FALSE(dw::AssetField<dw::SpriteRef>::FromName(c.name, s, error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  dw::SpriteRef none;
  std::string error;
  // An empty name is valid and means no sprite: the conversion succeeds and gives null, unlike the
  // names above.
  EXPECT_TRUE(dw::AssetField<dw::SpriteRef>::FromName("", none, error));
  EXPECT_EQ(none, nullptr);
}

TEST(Sprites, PngFilesLoadFromTheSpriteFolders) {
  dwtest::TempFolder folder("dw-sprites");
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "icons");
  const int w = 3, h = 2;
  // Six different pixels show up any swap of rows, columns or channels. The grey ones with alpha 0
  // and 128 must keep their 9s, so colour multiplied by alpha on loading would fail the
  // comparison.
  const uint8_t pixels[w * h * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     9,   9, 9, 0,   9, 9,   9, 128, 9, 9, 9,   255};
  ASSERT_TRUE(stbi_write_png((dir / "icons/key.png").string().c_str(), w, h, 4, pixels, w * 4));
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // lookup.
  std::ofstream(dir / "icons/broken.png") << "not a png";
  // The first folder does not exist, so the lookup has to pass over it and go on to the second.
  dw::SpriteLibrary::SetSearchPaths({(dir / "nothing-here").string(), dir.string()});
  dw::SpriteRef key = dw::SpriteLibrary::Find("icons/key.png");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->size, Vec2(3, 2));
  EXPECT_EQ(std::vector<uint8_t>(key->texture->pixels.begin(), key->texture->pixels.end()),
            std::vector<uint8_t>(pixels, pixels + sizeof pixels));
  EXPECT_EQ(dw::AssetField<dw::SpriteRef>::ToName(key), "icons/key.png");
  std::string error;
  EXPECT_EQ(dw::SpriteLibrary::Find("icons/broken.png", &error), nullptr);
  EXPECT_NE(error.find("not a readable PNG"), std::string::npos) << error;
  // Search paths and cache are static and outlive the test. Later tests must neither search the
  // temporary folder nor get sprites cached from it.
  dw::SpriteLibrary::SetSearchPaths({"content"});
  dw::SpriteLibrary::ClearCache();
}

TEST(Sprites, GameCodeAddsIconsComposedOfShapes) {
  dw::IconShape bar;
  bar.kind = dw::IconShape::Kind::Box;
  bar.center = {50, 50};
  bar.half = {40, 10};
  // The copy keeps the bar's kind and centre. The bar spans x 10 to 90 and y 40 to 60, the hole 40
  // to 60 both ways, so (20, 50) stays filled and (50, 50) does not.
  dw::IconShape hole = bar;
  hole.half = {10, 10};
  hole.subtract = true;
  dw::SpriteLibrary::RegisterIcon("slot", {bar, hole});
  dw::SpriteRef s = dw::SpriteLibrary::Find("slot(size=100)");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(AlphaAt(*s, 20, 50), 255);
  EXPECT_EQ(AlphaAt(*s, 50, 50), 0);  // cut out
  EXPECT_EQ(AlphaAt(*s, 50, 20), 0);  // above the bar
}

}  // namespace
}  // namespace dwtest

// Layer names from project data, and masks built from them.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/layers.h"

using namespace dw;

namespace {

// Checks the table that ties layer names to numbers, and the bit masks built from it.
// SetLayerNames replaces the table, which outlives a single test, so the destructor puts a known
// list back for whichever test runs next. A name's position in the list is its layer number.
class LayersTest : public dwtest::EngineTest {
 protected:
  ~LayersTest() override { (void)SetLayerNames({"Default", "", "Ignore Raycast"}); }
};

TEST_F(LayersTest, NamesMapToLayersAndMasks) {
  ASSERT_TRUE(
      SetLayerNames({"Default", "", "Ignore Raycast", "", "", "UI", "", "", "Ground", "Player"}).ok());
  EXPECT_EQ(NameToLayer("Ground"), 8);
  EXPECT_EQ(NameToLayer("Player"), 9);
  EXPECT_EQ(NameToLayer("Nowhere"), -1);
  EXPECT_EQ(NameToLayer(""), -1);
  EXPECT_EQ(LayerToName(8), "Ground");
  EXPECT_EQ(LayerToName(31), "");
  EXPECT_EQ(LayerToName(40), "");
  LayerMask m = LayerMask::GetMask({"Ground", "Player"});
  // Bits 8 and 9 give 256 + 512 = 768.
  EXPECT_EQ(m.value, (1 << 8) | (1 << 9));
  EXPECT_TRUE(m.Contains(8));
  EXPECT_FALSE(m.Contains(0));
  EXPECT_FALSE(m.Contains(-1));
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Nowhere"}).value, 1 << 8);
  EXPECT_TRUE(log.Contains("no layer named \"Nowhere\""));
  EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(kIgnoreRaycastLayer));
  EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(31));
}

TEST_F(LayersTest, BadNameListsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(SetLayerNames({"Default", "Water"}).ok());
  Result<void> twice = SetLayerNames({"Default", "Ground", "Ground"});
  EXPECT_FALSE(twice.ok());
  EXPECT_NE(twice.error().find("\"Ground\" names both layer 1 and layer 2"), std::string::npos);
  // The 33 names are all empty, so no duplicate can be the cause: the count alone, one over 32, is
  // refused.
  Result<void> tooMany = SetLayerNames(std::vector<std::string>(33, ""));
  EXPECT_FALSE(tooMany.ok());
  EXPECT_EQ(NameToLayer("Water"), 1);
  EXPECT_EQ(NameToLayer("Ground"), -1);
}

}  // namespace

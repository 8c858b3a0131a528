// The end of a won chapter on the small game scene with its three chapters: which win screen
// comes, what the stored progress becomes, and that play stops and the map goes at once.
#include <gtest/gtest.h>

#include <string>

#include "core/chapter_completion.h"
#include "core/prefs.h"
#include "core_fixture.h"
#include "ui/ui_manager.h"
#include "ui/win_full_chapter_ui.h"
#include "ui/win_ui.h"

using coretest::CoreTest;
using coretest::kFrame;

namespace {

// levelBefore is stored before the chapter is played. The two After values are what the
// preferences must hold once it is won, and fullChapterScreen picks which of the two win screens
// must be the one shown.
struct CompletionCase {
  const char* name;
  int chapter;
  int levelBefore;
  int levelAfter;
  int levelEndAfter;
  bool fullChapterScreen;
};
/// Names the case in test listings and failure messages.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class CompletionTest : public CoreTest, public ::testing::WithParamInterface<CompletionCase> {
 protected:
  void SetUp() override {
    LoadGame();
    game::UIManager& ui = *game::UIManager::ins;
    ui.winUI = MakeScreen<game::WinUI>("Win");
    ui.winFullChapterUI = MakeScreen<game::WinFullChapterUI>("WinFull");
    CaptureTrace("prefs");
  }

  template <class Screen>
  Screen* MakeScreen(const char* name) {
    dw::SceneObject* o = engine().CreateObject(name);
    // Switched off before the component is added, so that adding it does not enable the screen.
    o->SetActive(false);
    return o->AddComponent<Screen>();
  }
  bool Shown(const char* path) { return Object(path).activeSelf(); }
};

TEST_P(CompletionTest, TheWinScreenAndTheProgress) {
  const CompletionCase& c = GetParam();
  game::Prefs::LEVEL(c.levelBefore);
  controller().PlayChapter(c.chapter);
  Step(1, kFrame);
  // A Ref rather than a raw pointer, because it reads as null once the map is destroyed, which the
  // check after the next frame relies on.
  dw::Ref<game::MapController> played = controller().mapController;
  ASSERT_NE(played.Get(), nullptr);
  // Taken after the level is stored and the chapter has started, so that only writes made by
  // CompleteChapter and the following frame count.
  const int prefWritesBefore = TraceCount("prefs set");

  game::CompleteChapter();
  EXPECT_FALSE(controller().inGame);
  EXPECT_EQ(Shown("WinFull"), c.fullChapterScreen);
  EXPECT_EQ(Shown("Win"), !c.fullChapterScreen);
  EXPECT_FALSE(Shown("UI/GamePlay"));
  EXPECT_EQ(game::Prefs::LEVEL(), c.levelAfter);
  EXPECT_EQ(game::Prefs::LEVEL_END(), c.levelEndAfter);
  Step(1, kFrame);
  EXPECT_EQ(played.Get(), nullptr) << "the map is gone at the end of the frame that won it";
  // Only the replayed first chapter comes here: 2 stays 2 and the end flag stays 0. The last
  // chapter also keeps level 2, but it sets the end flag to 1 and so must write.
  if (c.levelAfter == c.levelBefore && c.levelEndAfter == 0) {
    EXPECT_EQ(TraceCount("prefs set"), prefWritesBefore) << "nothing stored changes";
  } else {
    EXPECT_GT(TraceCount("prefs set"), prefWritesBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, CompletionTest,
    ::testing::Values(CompletionCase{"FirstChapterUnlocksTheSecond", 0, 0, 1, 0, false},
                      CompletionCase{"FirstChapterReplayedChangesNothing", 0, 2, 2, 0, false},
                      CompletionCase{"SecondChapterUnlocksTheThird", 1, 1, 2, 0, false},
                      CompletionCase{"LastChapterCompletesTheGame", 2, 2, 2, 1, true}),
    [](const ::testing::TestParamInfo<CompletionCase>& p) { return std::string(p.param.name); });

}  // namespace

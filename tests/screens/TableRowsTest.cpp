// A level and a train added as one row each reach the levels panel, the garage and the bootstrap with no
// other edit: the menu canvas, the screen controller and the gameplay scene all read the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "content/LevelData.h"

#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/ScreensFixture.h"
#include "support/ExtraRows.h"

namespace test_support {
namespace {

using S = MainStates;

// The game's level files and level 10's again as level 11's, in a folder of their own.
class TableRows : public ScreensTest {
 protected:
  TableRows()
      : folder_(std::filesystem::temp_directory_path() /
                (std::string("sa-table-rows-") + testing::UnitTest::GetInstance()->current_test_info()->name())) {
    extra_rows::Install();
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(content::LevelsFolder(), folder_);
    std::stringstream text;
    text << std::ifstream(folder_ / "level10.json").rdbuf();
    std::ofstream(folder_ / "level11.json") << std::regex_replace(text.str(), std::regex(R"("level": 10)"), R"("level": 11)");
    ::setenv("SIX_ABOARD_LEVELS", folder_.c_str(), 1);
  }
  ~TableRows() override {
    ::unsetenv("SIX_ABOARD_LEVELS");
    std::filesystem::remove_all(folder_);
  }
  void StepUntilPlaying() {
    for (int i = 0; i < 200 && state() != S::GAME; ++i) Step();
    Step();
  }
  std::filesystem::path folder_;
};

TEST_F(TableRows, TheExtraTrainIsShownBoughtAndPicked) {
  world.prefs().SetInt("totalgems", 500);
  Launch();
  Click("OnPlay");
  for (int i = 0; i < 4; ++i) Click("TrainMenuPlus");
  EXPECT_EQ(gui().TainMenuNumber, 5);
  EXPECT_TRUE(world.LogContains("when train no 5 clicked"));
  ASSERT_NE(world.FindWithTag("5thTrain"), nullptr) << "its show model is on show";
  EXPECT_EQ(world.FindWithTag("4thTrain"), nullptr);
  EXPECT_FALSE(gui().TrainMenuPlus->GetComponent<engine::Button>()->interactable) << "the last train";
  EXPECT_TRUE(Widget("buy5").activeSelf());
  EXPECT_TRUE(Widget("lock5").activeSelf());
  Click("buy5");
  Step();
  EXPECT_EQ(world.prefs().GetInt("totalgems"), 0);
  EXPECT_EQ(world.prefs().GetInt("train5buy"), 2);
  EXPECT_EQ(world.Find("buy5"), nullptr) << "a bought train's overlays go";
  Click("Train5");
  EXPECT_EQ(gui().SelectedTrain, 5);
  EXPECT_EQ(state(), S::LEVELS);
}

TEST_F(TableRows, TheExtraLevelOpensAfterTheTenthAndStartsWithTheExtraTrainsBox) {
  Launch();
  gui().SelectedTrain = 5;
  SetState(S::LEVELS);
  Step();
  EXPECT_TRUE(Widget("level11lock").activeSelf()) << "locked until level 10 is complete";
  gui().CallOperation("Level10");
  StepUntilPlaying();
  ASSERT_TRUE(LayoutActive("M3Level3"));
  EXPECT_TRUE(LevelManager::Instance()->Box(10, 5)[0]->activeSelf()) << "train 5's box";
  gui().LevelComplete();
  EXPECT_EQ(world.prefs().GetInt("levellocked11"), 11);
  EXPECT_FALSE(gui().LockImage("level11lock")->activeSelf());
  Step();
  Click("OnNextLevel");
  EXPECT_EQ(shared.Choice.level, 11);
  EXPECT_EQ(gui().level1, 11) << "the row's selectors";
  StepUntilPlaying();
  EXPECT_TRUE(LayoutActive("M5Level1"));
  EXPECT_FALSE(LayoutActive("M3Level3"));
  EXPECT_TRUE(LevelManager::Instance()->Box(11, 5)[0]->activeSelf());
  // After the last row the next button goes back to the levels panel.
  gui().LevelComplete();
  Step();
  Click("OnNextLevel");
  StepSeconds(2.1);
  EXPECT_EQ(state(), S::LEVELS);
  // And the panel's own button for it plays it again.
  Click("Level11");
  StepUntilPlaying();
  EXPECT_TRUE(LayoutActive("M5Level1"));
}

}  // namespace
}  // namespace test_support

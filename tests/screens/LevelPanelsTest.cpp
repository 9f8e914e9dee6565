// What the panels around a level say: the loading screen names the level, the level-complete panel
// counts its reward up and names the level it opened, the game-over panel says what ended the level, and
// a save that fails is put on screen until one lands.
#include <algorithm>
#include <filesystem>

#include "ScreensFixture.h"
#include "content/MenuCanvas.h"
#include "prefs/PrefsTestSupport.h"
#include "platform/prefs/PrefsStore.h"
#include "station/passengers.h"
#include "trackside/GameOverTrigger.h"

namespace test_support {
namespace {

using S = MainStates;

class LevelPanels : public ScreensTest {
 protected:
  // Clicks the real button, so the keys of levels 2 to 10 are stored first, each with its own
  // number, to keep lock images out of the way. The loop gives up after 180 frames if the level
  // never starts.
  void Play(const std::string& button) {
    for (int n = 2; n <= 10; ++n) world.prefs().SetInt("levellocked" + std::to_string(n), n);
    Launch();
    SetState(S::LEVELS);
    Step();
    Click(button);
    for (int i = 0; i < 180 && state() != S::GAME; ++i) Step();
    Step();
  }
  std::string Text(const std::string& name) const { return Widget(name).GetComponent<engine::Text>()->text; }
  // Pays the reward as the station does and shows the panel.
  void Complete() {
    // Set before LevelComplete(), as these are the amounts that the panel counts up to.
    passengers::levelscore = 1500;
    passengers::LevelGems = 50;
    gui().LevelComplete();
    Step();
  }
};

TEST_F(LevelPanels, TheLoadingScreenNamesTheLevelFromTheTable) {
  world.prefs().SetInt("levellocked3", 3);
  Launch();
  SetState(S::LEVELS);
  Step();
  Click("Level3");
  EXPECT_EQ(Text("LoadingLevelNumber"), "Level 3");
  EXPECT_EQ(Text("LoadingLevelTitle"), "Level Crossing");
  for (int i = 0; i < 180 && state() != S::GAME; ++i) Step();
  gui().OnMainMenu();
  Step();
  EXPECT_EQ(Text("LoadingLevelNumber"), "") << "no level on the way back to the menu";
  EXPECT_EQ(Text("LoadingLevelTitle"), "");
}

TEST_F(LevelPanels, TheRewardCountsUpToWhatWasPaidEachTimeThePanelShows) {
  Play("Level3");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Complete();
    EXPECT_EQ(Text("RewardOpened"), "Opened: Level 4 \xC2\xB7 Two Tracks");
    std::vector<int> coins;
    // Each pass reads the label before stepping, so the first sample is the panel's first shown
    // value and the list covers 120 frames.
    for (int i = 0; i < 120; ++i) {
      const std::string t = Text("RewardCoins");
      ASSERT_EQ(t.front(), '+');
      ASSERT_TRUE(t.ends_with(" coins")) << t;
      // Drops the plus sign, and stoi stops at the space: "+1500 coins" gives 1500.
      coins.push_back(std::stoi(t.substr(1)));
      Step();
    }
    EXPECT_LT(coins.front(), 200) << "starts low";
    EXPECT_TRUE(std::is_sorted(coins.begin(), coins.end()));
    // Counts values strictly between nothing and the full reward. A label that jumped straight
    // from 0 to 1500 would be sorted and end correctly, yet give 0 here.
    EXPECT_GT(std::count_if(coins.begin(), coins.end(), [](int c) { return c > 0 && c < 1500; }), 30)
        << "visibly counting for a good part of a second";
    EXPECT_EQ(Text("RewardCoins"), "+1500 coins");
    EXPECT_EQ(Text("RewardGems"), "+50 gems");
    // Shown again: counts again from the start.
    gui().levelCompleteObj->SetActive(false);
    // Back in the level, so the second round completes it from the same state as the first.
    SetState(S::GAME);
    Step();
  }
}

TEST_F(LevelPanels, TheLastLevelOpensNoOther) {
  Play("Level10");
  Complete();
  EXPECT_EQ(Text("RewardOpened"), "Every level done!");
}

TEST_F(LevelPanels, GameOverSaysWhatEndedTheLevel) {
  Play("Level1");
  // The cause is shared state that has to be in place before GameOver(), since the panel takes its
  // sentence from it.
  GameOverTrigger::cause = CrashCause::CrossingTrain;
  gui().GameOver();
  Step();
  EXPECT_EQ(Text("GameOverReason"), "The crossing train hit you");
}

// Builds its own world around a store with a fake clock, because the test has to decide when a
// save fails and when it is retried.
TEST(SaveNoticeOnScreen, ShowsWhileSavesFailAndGoesWhenOneLands) {
  ResetSharedState();
  prefs_test::TempDir dir;
  // A plain file cannot hold a folder, so the store's path below it cannot be created and saving
  // fails.
  prefs_test::WriteFile(dir / "blocker", "a file where the data folder should be");
  prefs_test::FakeClock clock;
  prefs::PrefsOptions options;
  options.clock = clock.fn();
  auto store = prefs::PrefsStore::Open(dir / "blocker" / "six-aboard", std::move(options));
  engine::WorldSettings settings;
  settings.prefs = &store;
  engine::World w(settings);
  engine::GameObject* root = nullptr;
  w.BuildNow([&](engine::World& world) { root = &content::BuildMenuCanvas(world); });
  engine::GameObject& notice = root->transform().Find("SaveFailedNotice")->gameObject();
  // Moves the clock, runs a frame and waits for the write to finish. The outcome of a write is
  // therefore seen one frame later: the failure of frame 0 shows at 0.5, and the success at 1.0
  // hides the notice at 1.5.
  auto frame = [&](double seconds) {
    clock.now = seconds;
    w.Frame(1.0f / 60.0f);
    store.WaitForWrite();
  };
  w.prefs().SetInt("totalscore", 10);
  frame(0);
  EXPECT_FALSE(notice.activeSelf()) << "nothing has failed yet";
  frame(0.5);
  EXPECT_TRUE(notice.activeSelf());
  std::filesystem::remove(dir / "blocker");
  frame(1.0);  // retried, and lands
  frame(1.5);
  EXPECT_FALSE(notice.activeSelf());
  ResetSharedState();
}

}  // namespace
}  // namespace test_support

// Reaching the menu: the splash's seven seconds, one persistent canvas however often the menu scene
// starts, the quit question; and the whole way from the splash scene into a level and back, by widgets.
#include "ScreensFixture.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/OfflineVideoService.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/Mainmenu.h"

namespace test_support {
namespace {

using V = std::vector<std::string>;
using S = MainStates;

TEST_F(ScreensTest, SplashWaitsSevenSecondsOfGameTimeThenLoadsTheMenu) {
  Launch(kSplashScene);
  StepSeconds(6.9);
  EXPECT_EQ(world.sceneIndex(), kSplashScene);
  EXPECT_TRUE(TakeAdverts().empty());
  StepSeconds(0.2);
  EXPECT_EQ(world.sceneIndex(), kMenuScene);
  EXPECT_EQ(TakeAdverts(), (V{"interstitial", "banner hide"}));
}

TEST_F(ScreensTest, SecondVisitToTheMenuSceneMakesNoSecondCanvas) {
  Launch();
  engine::Ref<GUIManager> first = GUIManager::Instance();
  world.LoadSceneNow(kSplashScene);
  world.LoadSceneNow(kMenuScene);
  Step();
  EXPECT_EQ(world.FindObjectsOfType<GUIManager>().size(), 1u);
  EXPECT_EQ(GUIManager::Instance().get(), first.get());
  EXPECT_TRUE(first);
  EXPECT_EQ(world.Find("CanvasCreator"), nullptr) << "the creator removes itself";
  EXPECT_EQ(world.LogCount(" show me when canvas instentiate "), 1);
}

TEST_F(ScreensTest, QuitQuestionEitherWay) {
  Launch();
  Click("forQuit");
  EXPECT_EQ(Showing(), V{"quitObj"});
  Click("OnNoQuit");
  EXPECT_EQ(state(), S::MENU);
  EXPECT_FALSE(world.quitRequested());
  PressBack();
  Step();
  EXPECT_EQ(Showing(), V{"quitObj"});
  Click("Quit");
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(ScreensTest, ReturnHandlerDoesNothingWithoutACompletedLevel) {
  Launch();
  gui().mainmenuuuu = true;
  world.LoadSceneNow(kMenuScene);
  Step();
  EXPECT_TRUE(gui().mainmenuuuu);
  EXPECT_EQ(state(), S::MENU);
}

// The whole way by widgets: splash, main menu, garage (buying train 2 on the way), levels panel, a level,
// its pause panel, the main-menu button, the levels panel again and a second level.
TEST_F(ScreensTest, FromTheSplashThroughTheGarageIntoALevelAndBack) {
  world.prefs().SetInt("totalscore", 3500);
  Launch(kSplashScene);
  StepSeconds(7.1);
  ASSERT_EQ(world.sceneIndex(), kMenuScene);
  Step();
  EXPECT_EQ(Showing(), V{"mainMenuObj"});
  EXPECT_EQ(gui().totalscore->text, "3500");

  Click("OnPlay");
  EXPECT_EQ(Showing(), V{"SelectTrain"});
  Click("TrainMenuPlus");
  Click("buy15k");
  EXPECT_EQ(world.prefs().GetInt("totalscore"), 500);
  Click("Train2");
  EXPECT_EQ(gui().SelectedTrain, 2);
  EXPECT_EQ(Showing(), V{"levelsObj"});

  Click("Level1");
  EXPECT_EQ(Showing(), V{"loadingscreen"});
  StepSeconds(1.5 + 12 * kFrame);  // the wait, then the ten level files read one a frame and the build
  ASSERT_EQ(world.sceneIndex(), kGameplayScene);
  Step();
  EXPECT_EQ(state(), S::GAME);
  EXPECT_EQ(Showing(), V{"gameHUDObj"});
  EXPECT_TRUE(LevelManager::Instance()->M1Level1->activeSelf());
  EXPECT_TRUE(LevelManager::Instance()->Box(1, 4)[0]->activeSelf());

  Click("OnPause");
  EXPECT_EQ(Showing(), V{"pauseObj"});
  Click("OnMainMenu");
  StepSeconds(2.0);
  Step();
  EXPECT_EQ(world.sceneIndex(), kMenuScene);
  EXPECT_EQ(state(), S::LEVELS);
  EXPECT_EQ(Showing(), V{"levelsObj"});

  Click("Level10");
  StepSeconds(12 * kFrame);
  EXPECT_EQ(state(), S::GAME);
  EXPECT_TRUE(LevelManager::Instance()->M3Level3->activeSelf());
  EXPECT_EQ(world.FindObjectsOfType<GUIManager>().size(), 1u);
}

// ---------------------------------------------------------------- the showroom

TEST_F(ScreensTest, ShowroomCountsWithinItsFourTrains) {
  Mainmenu* room = nullptr;
  Build([&](engine::World& w) {
    room = &w.CreateObject("Showroom").AddComponent<Mainmenu>();
    for (auto* f : {&room->MainMenu, &room->TrainSelection, &room->LevelSelection, &room->Train1, &room->Train2,
                    &room->Train3, &room->Train4}) {
      auto& o = w.CreateObject("part");
      o.SetActive(false);
      *f = &o;
    }
  });
  Step();
  EXPECT_TRUE(room->MainMenu->activeSelf());
  for (int i = 0; i < 4; ++i) room->onswitchcarnextfunction();
  Step();
  EXPECT_EQ(Mainmenu::Traincounter, 3);
  EXPECT_TRUE(room->Train4->activeSelf());
  EXPECT_FALSE(room->Train1->activeSelf());
  EXPECT_EQ(world.prefs().GetInt("Train"), 4);
  for (int i = 0; i < 4; ++i) room->onswitchcarbackfunction();
  EXPECT_EQ(Mainmenu::Traincounter, 0);
  EXPECT_EQ(world.logLines(),
            (V{"Next Train1", "Next Train2", "Next Train3", "Back Train2", "Back Train1", "Back Train0"}));
  Mainmenu::Traincounter = -1;  // taken as unsigned: too large to go on
  room->onswitchcarnextfunction();
  room->onswitchcarbackfunction();
  EXPECT_EQ(Mainmenu::Traincounter, -1);
  room->Play();
  EXPECT_TRUE(room->TrainSelection->activeSelf());
  EXPECT_FALSE(room->MainMenu->activeSelf());
  room->SelectionPlay();
  EXPECT_TRUE(room->LevelSelection->activeSelf());
}

}  // namespace
}  // namespace test_support

namespace test_support {
namespace {

// The canvas's wheel panel and video offers work through their own components.
TEST_F(ScreensTest, TheMenuCanvasWheelSpinsToAClaimAndAVideoOfferPays) {
  const engine::DateTime now{2026, 3, 14, 9, 30, 0};
  world.SetClock([&] { return now; });
  Launch(kSplashScene);  // the advert controller comes with the splash scene
  StepSeconds(7.5);
  Click("Dailyreward");
  Click("SpinButton");
  bool claimable = false;
  for (int i = 0; i < 60 * 30 && !claimable; ++i) {
    Step();
    claimable = world.Find("ClaimRewardButton") != nullptr;
  }
  ASSERT_TRUE(claimable) << "the wheel stops and offers the claim";
  Click("ClaimRewardButton");
  EXPECT_GT(engine::Prefs().GetInt("totalscore", 0) + engine::Prefs().GetInt("totalgems", 0), 0);
  Step(2);
  EXPECT_EQ(Widget("NextSpinText").GetComponent<engine::Text>()->text, "Next spin in 23:59:59");
  Click("SpinWheelpanelCross");

  Click("OnPlay");
  StepSeconds(2.0);  // the house videos load
  const int coins = engine::Prefs().GetInt("totalscore", 0);
  Click("Rewarded_Coins");
  EXPECT_FALSE(Widget("Rewarded_Coins").GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(engine::Prefs().GetInt("totalscore", 0), coins) << "paid once the video has gone";
  StepSeconds(ads::OfflineVideos().settings.closableAfterSeconds + 0.1);
  ASSERT_TRUE(ads::OfflineVideos().CloseCard());
  Step();
  EXPECT_EQ(engine::Prefs().GetInt("totalscore", 0), coins + 50);
}

}  // namespace
}  // namespace test_support

namespace test_support {
namespace {

// The switches live on the persistent canvas and reach the sound manager of whichever scene is loaded.
TEST_F(ScreensTest, TheSettingsSwitchesReachTheSoundManagerOfEachScene) {
  Launch();
  Click("SettingbtnFn");
  EXPECT_NE(world.Find("SoundOfTick"), nullptr) << "effects audible after start-up";
  Click("SoundOfTick");
  Step();
  EXPECT_EQ(engine::Prefs().GetInt("sound", -1), 0);
  EXPECT_NE(world.Find("SoundOnTick"), nullptr);
  EXPECT_EQ(world.Find("SoundOfTick"), nullptr);

  world.LoadSceneNow(kMenuScene);  // a new sound manager, forcing both switches on
  Step(2);
  Click("SettingbtnFn");
  Click("MusicOfTick");
  Step();
  EXPECT_EQ(engine::Prefs().GetInt("music", -1), 0);
  EXPECT_NE(world.Find("MusicOnTick"), nullptr);
}

}  // namespace
}  // namespace test_support

// Into a level and out again: the loading screen, the bootstrap's hand-over, pause, restart, level
// complete with its unlocks, next level from every level, main menu, a load that cannot happen.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ScreensFixture.h"
#include "content/LevelData.h"
#include "audio/SoundManager.h"
#include "content/Scenes.h"
#include "driving/TrainManager.h"
#include "platform/engine/Audio.h"
#include "platform/prefs/PrefsStore.h"

namespace test_support {
namespace {

using V = std::vector<std::string>;
using S = MainStates;

// Drives the real screens frame by frame from the levels panel into a running level. An operation
// changes the state at once, while the panels follow when the controller's upkeep runs in a frame,
// so the tests step before they compare Showing(). Play() launches the game itself, so preferences
// that start-up reads must be stored before it is called.
class InLevel : public ScreensTest {
 protected:
  // From the levels panel with train `train` chosen; the level is running when this returns.
  void Play(const std::string& button, int train = 1) {
    // The button's operation is called directly instead of clicked: with empty preferences the
    // lock images of levels 2 to 9 would take the click, and Play("Level5", 3) would never leave
    // the levels panel.
    Launch();
    gui().SelectedTrain = train;
    SetState(S::LEVELS);
    Step();
    gui().CallOperation(button);
    StepUntilPlaying();
  }
  void StepUntilPlaying(double seconds = 3.0) {
    // The frame limit ends the loop when a level never starts, so the caller's own checks fail
    // instead of the test hanging. The default 3 s covers the 1.5 s wait of levels 1 to 7 and the
    // load after it. The extra Step lets the upkeep swap the loading screen for the HUD.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && state() != S::GAME; ++i) Step();
    Step();
  }
  // Gives the first active layout in list order, or "none", so EXPECT_STREQ gets a readable string
  // in either case. Layout names do not follow the level numbers throughout: level 5 is M2Level2,
  // level 9 is M4Level1 and level 10 is M3Level3.
  const char* ActiveLayout() const {
    for (const char* name : {"M1Level1", "M1Level2", "M1Level3", "M2Level1", "M2Level2", "M2Level3", "M3Level1",
                             "M3Level2", "M3Level3", "M4Level1"})
      if (LayoutActive(name)) return name;
    return "none";
  }
};

TEST_F(InLevel, LevelStartsBehindTheLoadingScreenAndTheHudReplacesIt) {
  // Opens level 3 before start-up reads the locks. Without it the lock image would take the Click
  // below and the state would stay LEVELS.
  world.prefs().SetInt("levellocked3", 3);
  Launch();
  gui().SelectedTrain = 2;
  SetState(S::LEVELS);
  Step();
  // A value other than 0, so that the 0 expected after the press can only come from a reset.
  TrainManager::t = 0.7f;
  Click("Level3");
  EXPECT_EQ(TrainManager::t, 0.0f);
  EXPECT_EQ(Showing(), V{"loadingscreen"});
  EXPECT_TRUE(gui().pause);
  gui().loadingscreen->SetActive(false);
  Step();
  EXPECT_EQ(Showing(), V{"loadingscreen"}) << "shown again on every frame of LOADING";
  StepUntilPlaying();
  EXPECT_EQ(world.sceneIndex(), kGameplayScene);
  EXPECT_STREQ(ActiveLayout(), "M1Level3");
  EXPECT_EQ(Showing(), V{"gameHUDObj"});
  EXPECT_FALSE(gui().CoinsGemsHide->activeSelf());
  EXPECT_FALSE(gui().pause);
  auto& sound = *SoundManager::Instance();  // the gameplay scene's
  EXPECT_EQ(sound.s1[1]->playCount(), 1);
  EXPECT_EQ(sound.m1[0]->volume, 0.0f);
  EXPECT_TRUE(LevelManager::Instance()->Box(3, 4)[0]->activeSelf()) << "train 2 takes box 4 in levels 1 to 7";
}

TEST_F(InLevel, PauseHoldsAndResumeLetsGo) {
  Play("Level1");
  // Taking the adverts also empties the record, so the next take holds just what the pause asked
  // for and nothing from the way into the level.
  TakeAdverts();
  TrainManager::t = 0.5f;
  Click("OnPause");
  EXPECT_EQ(state(), S::PAUSE);
  EXPECT_EQ(Showing(), V{"pauseObj"});
  EXPECT_TRUE(gui().pause);
  EXPECT_EQ(TrainManager::t, 0.0f);
  EXPECT_EQ(world.audio().listenerVolume, 0.0f);
  EXPECT_FALSE(LevelManager::Instance()->Canvas->activeSelf());
  EXPECT_EQ(TakeAdverts(), (V{"video interstitial", "banner show"}));
  Click("OnResume");
  EXPECT_EQ(state(), S::GAME);
  EXPECT_EQ(Showing(), V{"gameHUDObj"});
  EXPECT_FALSE(gui().pause);
  EXPECT_EQ(world.audio().listenerVolume, 1.0f);
  EXPECT_EQ(TakeAdverts(), V{"banner hide"});
}

TEST_F(InLevel, LosingTheFocusPausesARunningLevelOnce) {
  Play("Level1");
  TakeAdverts();
  // The state changes inside this call, before a frame has run; the pause panel needs the Step
  // that follows.
  world.application().FocusChanged(false);
  EXPECT_EQ(state(), S::PAUSE);
  Step();
  EXPECT_EQ(Showing(), V{"pauseObj"});
  EXPECT_EQ(TakeAdverts(), (V{"video interstitial", "banner show"}));
  // Already paused, or the focus coming back: nothing more happens.
  world.application().FocusChanged(false);
  world.application().FocusChanged(true);
  Step();
  EXPECT_EQ(state(), S::PAUSE);
  EXPECT_EQ(TakeAdverts(), V{});
}

TEST_F(InLevel, RestartReloadsTheLevelWithTheSameChoices) {
  Play("Level5", 3);
  Click("camera2");
  EXPECT_TRUE(gui().cam2);
  // A reference to the running scene's manager. It tests false once that object is destroyed,
  // which is how the check below tells a real reload from a level that was merely reset in place.
  engine::Ref<LevelManager> before = LevelManager::Instance();
  gui().GameOver();
  Step();
  EXPECT_EQ(Showing(), V{"gameOverObj"});
  Click("OnRestart");
  Step();
  EXPECT_FALSE(before) << "a fresh scene";
  EXPECT_TRUE(LevelManager::Instance());
  EXPECT_EQ(state(), S::GAME);
  EXPECT_STREQ(ActiveLayout(), "M2Level2");
  EXPECT_EQ(gui().SelectedTrain, 3);
  // Box takes the level and then the box number: train 3 in level 5 stands on box 1, so both
  // choices have to survive the reload for this to hold.
  EXPECT_TRUE(LevelManager::Instance()->Box(5, 1)[0]->activeSelf());
  EXPECT_TRUE(gui().cam2 && !gui().cam1 && !gui().cam3);
  EXPECT_FALSE(gui().pause);
  EXPECT_TRUE(LevelManager::Instance()->Canvas->activeSelf());
}

TEST_F(InLevel, CameraButtonsLeaveExactlyOneFlagAndOneMarker) {
  Play("Level1");
  // Buttons count from 1 and the arrays from 0: after camera2 just index 1 may be true, in the
  // flags as well as in the markers.
  for (int cam = 1; cam <= 3; ++cam) {
    Click("camera" + std::to_string(cam));
    const bool flags[] = {gui().cam1, gui().cam2, gui().cam3};
    const bool markers[] = {gui().Cam1->activeSelf(), gui().Cam2->activeSelf(), gui().Cam3->activeSelf()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(flags[i], i + 1 == cam) << "camera button " << cam;
      EXPECT_EQ(markers[i], i + 1 == cam) << "camera button " << cam;
    }
  }
}

TEST_F(InLevel, LevelCompleteStoresTheUnlockAndShowsItsPanel) {
  Play("Level3");
  TakeAdverts();
  gui().LevelComplete();
  Step();
  EXPECT_EQ(state(), S::LEVELCOMPLETE);
  // Completing level N stores N + 1 under the key of level N + 1, here 4 for level 3. Level 5's
  // lock must stay, since one completion opens one level.
  EXPECT_EQ(world.prefs().GetInt("levellocked4"), 4);
  EXPECT_FALSE(gui().level4lock->activeSelf());
  EXPECT_TRUE(gui().level5lock->activeSelf());
  EXPECT_TRUE(gui().mainMeeeeoow);
  EXPECT_TRUE(gui().pause);
  EXPECT_EQ(world.audio().listenerVolume, 0.0f);
  EXPECT_EQ(Showing(), V{"levelCompleteObj"});
  // The order is compared too: completing asks for the banner first, while pausing asks for the
  // video first.
  EXPECT_EQ(TakeAdverts(), (V{"banner show", "video interstitial"}));
}

TEST_F(InLevel, CompletingLevelsSevenAndEightOpensTheNext) {
  Play("Level7");
  gui().LevelComplete();
  EXPECT_EQ(world.prefs().GetInt("levellocked8"), 8);
  EXPECT_EQ(world.prefs().HasKey("levellocked9"), true);  // the upkeep stores 9 every frame
  // Wipes the 9 that the upkeep stored, so that its return can be credited to LevelComplete(). No
  // Step may come before the last check, because the upkeep would store 9 again and hide a missing
  // unlock.
  world.prefs().SetInt("levellocked9", 0);
  gui().ChooseLevel(*FindLevel(8));
  gui().LevelComplete();
  EXPECT_EQ(world.prefs().GetInt("levellocked9"), 9);
}

TEST_F(InLevel, UnlockTableDoesNothingOutsideTheGameplayScene) {
  Launch();
  // The selector says level 1, which in a level would open level 2. The menu scene is the sole
  // reason for nothing to be stored here.
  gui().level1 = 1;
  gui().LevelComplete();
  EXPECT_FALSE(world.prefs().HasKey("levellocked2"));
  EXPECT_TRUE(gui().level2lock->activeSelf());
}

TEST_F(InLevel, TwoClicksOnNextLevelInOneFrameMoveOnOneLevel) {
  Play("Level1");
  gui().LevelComplete();
  Step();
  // If the second press were served too, the selector would go on to 3 and the unlock table would
  // store 4 under this key. Comparing with the value from before the presses shows that it did not
  // run for level 3.
  const int fourth = world.prefs().GetInt("levellocked4");
  // Both presses go straight into the input, so that the single Step below handles them in the
  // same frame.
  world.input().Click(Widget("OnNextLevel"));
  world.input().Click(Widget("OnNextLevel"));
  Step();
  EXPECT_EQ(gui().level1, 2);
  EXPECT_EQ(world.prefs().GetInt("levellocked4"), fourth);
  StepUntilPlaying();
  EXPECT_STREQ(ActiveLayout(), "M1Level2");
}

// One press of the next-level button: the level it starts from and what must hold afterwards.
// level2 has no field because the test expects 0 for it in each case, and an empty stored list
// means that no key is checked.
struct NextCase {
  const char* from;
  const char* layout;  // of the next level; nullptr: back to the levels panel
  int level1, level3;
  std::vector<std::pair<const char*, int>> stored;
};

class NextLevel : public InLevel, public testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, MovesToTheFollowingLevelWithItsOwnSelectors) {
  const NextCase& c = GetParam();
  Play(c.from);
  gui().LevelComplete();
  Step();
  TakeAdverts();
  Click("OnNextLevel");
  EXPECT_EQ(state(), S::LOADING);
  EXPECT_EQ(gui().level1, c.level1);
  EXPECT_EQ(gui().level2, 0);
  EXPECT_EQ(gui().level3, c.level3);
  for (const auto& [key, value] : c.stored) EXPECT_EQ(world.prefs().GetInt(std::string_view(key)), value) << key;
  if (!c.layout) {
    // Just past the two seconds after which a return to the menu scene opens the levels panel.
    StepSeconds(2.1);
    EXPECT_EQ(world.sceneIndex(), kMenuScene);
    EXPECT_EQ(state(), S::LEVELS);
    EXPECT_EQ(Showing(), V{"levelsObj"});
    return;
  }
  StepUntilPlaying();
  EXPECT_EQ(state(), S::GAME);
  EXPECT_STREQ(ActiveLayout(), c.layout);
  // Stays in the level for two more seconds, so that a scheduled call left over from the way in
  // would show itself by changing the panel.
  StepSeconds(2.0);
  EXPECT_EQ(Showing(), V{"gameHUDObj"});
}

// The selectors are not plain level numbers. Level 8 is level3 = 2, level 9 is level3 = 1 and
// level 10 is level1 = 10, which is why the step from 8 to 9 lowers level3 from 2 to 1 and the
// step from 9 to 10 moves back to level1.
INSTANTIATE_TEST_SUITE_P(
    Screens, NextLevel,
    testing::Values(
        // The table runs again on the new selectors, so the level after the next one opens as well.
        NextCase{"Level1", "M1Level2", 2, 0, {{"levellocked2", 2}, {"levellocked3", 3}}},
        NextCase{"Level6", "M3Level1", 7, 0, {{"levellocked7", 7}, {"levellocked8", 8}}},
        NextCase{"Level7", "M3Level2", 0, 2, {{"levellocked8", 8}, {"levellocked9", 9}}},
        NextCase{"Level8", "M4Level1", 0, 1, {{"levellocked9", 9}}},
        NextCase{"Level9", "M3Level3", 10, 0, {}}, NextCase{"Level10", nullptr, 0, 0, {}}),
    [](const auto& info) { return std::string("From") + info.param.from; });

TEST_F(InLevel, MainMenuFromPauseShowsTheLevelsPanelTwoSecondsLater) {
  Play("Level8", 2);
  Click("OnPause");
  TakeAdverts();
  // Read before the click, so the measured time includes the frame of the press. The wait can end
  // only on a frame, hence the tolerance of two frames around 2.0 s below.
  const double pressed = world.time().time;
  Click("OnMainMenu");
  EXPECT_EQ(world.sceneIndex(), kMenuScene) << "loaded at the end of the press's frame";
  EXPECT_EQ(state(), S::LOADING);
  EXPECT_EQ(Showing(), V{"loadingscreen"});
  EXPECT_EQ(TakeAdverts(), (V{"banner hide", "interstitial"}));
  while (state() != S::LEVELS && world.time().time - pressed < 3) Step();
  EXPECT_NEAR(world.time().time - pressed, 2.0, 2 * kFrame);
  Step();
  EXPECT_EQ(Showing(), V{"levelsObj"});
  // The way back clears the three selectors, so the next level button starts from zeros, while the
  // chosen train is left as it was.
  EXPECT_EQ(gui().level1 + gui().level2 + gui().level3, 0);
  EXPECT_EQ(gui().SelectedTrain, 2) << "kept for the next level";
  EXPECT_TRUE(gui().mainmenuuuu) << "no level was completed: only the splash return rule clears it";
  // Coming back to the menu scene must not leave a second controller beside the first.
  EXPECT_EQ(world.FindObjectsOfType<GUIManager>().size(), 1u);
  // The menu scene's show models are new copies; the garage shows only the train it had on show.
  std::vector<std::string> models;
  // Collects each object with this tag, so a second copy of the first train would add another
  // entry and fail the comparison. For the other tags a single find is enough, as none may be
  // present.
  for (auto* m : world.FindGameObjectsWithTag("1stTrain")) models.push_back(m->tag());
  for (const char* tag : {"2ndTrain", "3rdTrain", "4thTrain"})
    if (world.FindWithTag(tag)) models.push_back(tag);
  EXPECT_EQ(models, V{"1stTrain"});
}

// Unlike the way back from a pause, a completed level has set mainMeeeeoow. The menu scene's first
// frame therefore goes from LOADING to MENU and clears both flags, and the switch to LEVELS still
// follows two seconds after the press.
TEST_F(InLevel, MainMenuAfterACompletedLevelGoesThroughTheReturnHandler) {
  Play("Level2");
  gui().LevelComplete();
  Step();
  Click("OnMainMenu");
  Step();  // the menu scene's first frame
  EXPECT_EQ(state(), S::MENU) << "the return handler, still behind the loading screen";
  EXPECT_FALSE(gui().mainmenuuuu);
  EXPECT_FALSE(gui().mainMeeeeoow);
  EXPECT_EQ(Showing(), (V{"mainMenuObj", "loadingscreen"})) << "no rule of MENU hides the loading screen";
  StepSeconds(2.0);
  EXPECT_EQ(state(), S::LEVELS);
  EXPECT_EQ(Showing(), V{"levelsObj"});
  EXPECT_FALSE(gui().level3lock->activeSelf()) << "hidden in the level, seen on the levels panel";
}

TEST_F(InLevel, LevelTenIsPlayableAfterAReturnThroughTheMainMenu) {
  Play("Level9");
  Click("OnPause");
  Click("OnMainMenu");
  StepSeconds(2.1);
  // Level 10 has no lock image, so the click below needs no stored key, but it does need the
  // levels panel to be up.
  ASSERT_EQ(state(), S::LEVELS);
  Click("Level10");
  StepUntilPlaying();
  EXPECT_EQ(state(), S::GAME);
  EXPECT_STREQ(ActiveLayout(), "M3Level3");
  EXPECT_EQ(Showing(), V{"gameHUDObj"});
}

TEST_F(InLevel, SplashWithTheReturnFlagLoadsTheMenuAtOnce) {
  Play("Level1");
  Click("OnPause");
  Click("OnMainMenu");
  StepSeconds(2.1);
  // The precondition of this test: a return from a pause leaves the flag set, whereas a return
  // after a completed level would have cleared it.
  ASSERT_TRUE(gui().mainmenuuuu);
  world.LoadSceneNow(kSplashScene);  // the cab controls' menu button
  Step();
  EXPECT_EQ(world.sceneIndex(), kMenuScene);
  EXPECT_EQ(state(), S::MENU);
  EXPECT_FALSE(gui().mainmenuuuu);
}

TEST_F(InLevel, LoadThatCannotHappenReturnsToTheMenu) {
  // A build without the gameplay scene's name: the load is refused and nothing would end the wait.
  auto scenes = content::BuildList();
  // The entry is renamed and not removed, so the other scenes keep their indices and the menu
  // still loads.
  scenes[kGameplayScene].name = "Other";
  world.SetBuildList(scenes);
  Launch();
  SetState(S::LEVELS);
  Step();
  // Level 10 loads without the 1.5 s wait, so the refusal comes within the press. The log names
  // the scene "Level1" because all the levels share that one gameplay scene.
  Click("Level10");
  EXPECT_EQ(state(), S::MENU) << "the refusal is known at the press";
  Step();
  EXPECT_TRUE(world.LogContains("GUIManager: the scene \"Level1\" did not load; back to the main menu"));
  EXPECT_EQ(Showing(), V{"mainMenuObj"});
  EXPECT_FALSE(gui().pause);
}

// A level whose file is broken does not start, whether its load comes from the levels panel (in the
// background) or from the restart button (at once): the player is back at the main menu, the log says why.
TEST_F(InLevel, ABrokenLevelFileSendsThePlayerBackToTheMenu) {
  const auto dir = std::filesystem::temp_directory_path() / "sa-screens-broken-level";
  std::filesystem::remove_all(dir);
  // Works on a copy, so the level files of the repository are never damaged.
  std::filesystem::copy(content::LevelsFolder(), dir);
  // Read before the variable is redirected to the copy, because the second case fetches an intact
  // level01.json from here.
  const std::string saved = content::LevelsFolder().string();
  const char* before = std::getenv("SIX_ABOARD_LEVELS");
  // Copied into a string at once, since the pointer from getenv may no longer be valid after
  // setenv.
  const std::string previous = before ? before : "";
  ::setenv("SIX_ABOARD_LEVELS", dir.c_str(), 1);
  // A lone opening brace is JSON that ends too early. The temporary stream is closed at the end of
  // the statement, so the broken file is on disk before a load can read it.
  auto breakLevelOne = [&] { std::ofstream(dir / "level01.json", std::ios::trunc) << "{"; };
  // The order matters little to the checks but much to the file: the first case leaves
  // level01.json broken, so the second restores it before it plays, then breaks it again while the
  // level is running.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"level button", [&] {
         breakLevelOne();
         Launch();
         SetState(S::LEVELS);
         Step();
         Click("Level1");
         // The wait of levels 1 to 7 before their load starts, with two frames for the load to
         // fail.
         StepSeconds(1.5 + 2 * kFrame);
       }},
      {"restart", [&] {
         std::filesystem::copy_file(saved + "/level01.json", dir / "level01.json",
                                    std::filesystem::copy_options::overwrite_existing);
         Play("Level1");
         breakLevelOne();
         Click("OnPause");
         Click("OnRestart");
       }},
  };
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    // Without this the second case could pass on the lines that the first one logged.
    world.ClearLog();
    run();
    Step(2);  // the failure is seen at the end of a frame, the menu's panels the frame after the give-up
    EXPECT_EQ(state(), S::MENU);
    EXPECT_EQ(world.sceneIndex(), kMenuScene);
    EXPECT_EQ(Showing(), V{"mainMenuObj"});
    bool named = false, gaveUp = false;
    for (const std::string& line : world.logLines()) {
      // Matches the start of the line only, because the text after the file name depends on how
      // the parser words the problem.
      named = named || line.rfind("LoadScene: \"Level1\" not loaded: level01.json: ", 0) == 0;
      gaveUp = gaveUp || line.ends_with("did not load; back to the main menu");
    }
    EXPECT_TRUE(named) << "the file and its problem";
    EXPECT_TRUE(gaveUp);
  }
  if (previous.empty())
    ::unsetenv("SIX_ABOARD_LEVELS");
  else
    ::setenv("SIX_ABOARD_LEVELS", previous.c_str(), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(InLevel, HornPlaysEffectFive) {
  Play("Level1");
  auto& sound = *SoundManager::Instance();
  // Counted from here because the effect has already played by now; the neighbouring effect 4 must
  // stay silent.
  const int horns = sound.s1[5]->playCount();  // the bootstrap's
  Click("Horn");
  EXPECT_EQ(sound.s1[5]->playCount(), horns + 1);
  EXPECT_EQ(sound.s1[4]->playCount(), 0);
}

}  // namespace
}  // namespace test_support

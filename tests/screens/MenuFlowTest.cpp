// The menu flow: each button's effect on the state, the panels the next upkeep shows and the adverts it
// asks for; the back key on every screen; the canvas's bindings; the level locks read at start-up.
#include <algorithm>
#include <functional>
#include <set>

#include "ScreensFixture.h"
#include "content/Scenes.h"
#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "screens/LoadingProgress.h"

namespace test_support {
namespace {

using V = std::vector<std::string>;

// One operation and its result after a single frame. showing and adverts are compared in order,
// and an empty adverts list means that the operation must ask for none.
struct FlowCase {
  const char* operation;
  MainStates from;
  const char* overlay;  // shown before the operation, or nullptr
  MainStates to;
  V showing;
  V adverts;
};

class MenuFlow : public ScreensTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(MenuFlow, OperationSetsTheStateAndTheUpkeepShowsItsPanels) {
  const FlowCase& c = GetParam();
  Launch();
  SetState(c.from);
  // Lets the starting state settle before the overlay is opened by hand. Adverts asked for on the
  // way are dropped afterwards, so the final take belongs to the operation alone.
  Step();
  if (c.overlay) world.Find("Canvas(Clone)")->transform().Find(c.overlay)->gameObject().SetActive(true);
  TakeAdverts();
  ASSERT_TRUE(gui().CallOperation(c.operation));
  Step();
  EXPECT_EQ(state(), c.to);
  EXPECT_EQ(Showing(), c.showing);
  EXPECT_EQ(TakeAdverts(), c.adverts);
}

using S = MainStates;
// Overlays such as settingpanel leave the state at MENU and lie over mainMenuObj, so their rows
// list both panels. The closing rows start with the overlay open, as there would be nothing to
// close otherwise.
const FlowCase kFlow[] = {
    {"OnPlay", S::MENU, nullptr, S::TRAIN, {"SelectTrain"}, {"interstitial"}},
    {"OnHowToPlay", S::MENU, nullptr, S::HOWTOPLAY, {"howToPlayObj"}, {}},
    {"menu", S::TRAIN, nullptr, S::MENU, {"mainMenuObj"}, {}},
    {"menu", S::LEVELS, nullptr, S::MENU, {"mainMenuObj"}, {}},
    {"menu_modeSelection", S::LEVELS, nullptr, S::TRAIN, {"SelectTrain"}, {}},
    {"missioncancel", S::LEVELS, nullptr, S::TRAIN, {"SelectTrain"}, {}},
    {"SettingbtnFn", S::MENU, nullptr, S::MENU, {"mainMenuObj", "settingpanel"}, {"banner show", "interstitial"}},
    {"SettingbtnCloseFn", S::MENU, "settingpanel", S::MENU, {"mainMenuObj"}, {"banner hide"}},
    {"Privacyfunction", S::MENU, nullptr, S::MENU, {"mainMenuObj", "PrivacyPanel"}, {"banner show", "interstitial"}},
    {"PrivacyCrossBtnfunction", S::MENU, "PrivacyPanel", S::MENU, {"mainMenuObj"}, {"banner hide"}},
    {"Dailyreward", S::MENU, nullptr, S::MENU, {"mainMenuObj", "SpinWheelpanel"}, {"banner show", "interstitial"}},
    {"SpinWheelpanelCross", S::MENU, "SpinWheelpanel", S::MENU, {"mainMenuObj"}, {"banner hide"}},
    {"cancelWatchVideo", S::MENU, "watchvideoerrorpanel", S::MENU, {"mainMenuObj"}, {}},
    {"closecasherrorpanel", S::TRAIN, "cashnotenoughpanel", S::TRAIN, {"SelectTrain"}, {}},
    {"forQuit", S::MENU, nullptr, S::QUIT, {"quitObj"}, {"banner show", "video interstitial"}},
    {"OnNoQuit", S::QUIT, nullptr, S::MENU, {"mainMenuObj"}, {"banner hide"}},
    {"SelectTrain1", S::TRAIN, nullptr, S::LEVELS, {"levelsObj"}, {"interstitial"}},
    {"levelcancel", S::LEVEL1, nullptr, S::LEVELS, {"levelsObj"}, {}},
    {"LevelsOpenFromMain", S::LOADING, nullptr, S::LEVELS, {"levelsObj"}, {}},
    {"StartLevel", S::LEVELS, nullptr, S::GAME, {"gameHUDObj"}, {}},
    // Levels 8 to 10 load at once; levels 1 to 7 wait 1.5 s behind the loading screen.
    {"Level2", S::LEVELS, nullptr, S::LOADING, {"loadingscreen"}, {}},
};

// The state is part of the test name because "menu" is tried from both TRAIN and LEVELS, and
// parameterised tests need unique names.
INSTANTIATE_TEST_SUITE_P(Screens, MenuFlow, testing::ValuesIn(kFlow), [](const auto& info) {
  return std::string(info.param.operation) + "From" + ToString(info.param.from);
});

struct LevelButtonCase {
  const char* button;
  int level1, level2, level3;  // after the press, from 7, 7, 7
  bool delayed;                // 1.5 s behind the loading screen, or at the end of the frame
};

class LevelButtons : public ScreensTest, public testing::WithParamInterface<LevelButtonCase> {};

TEST_P(LevelButtons, SetTheSelectorsAndLoadTheGameplayScene) {
  const LevelButtonCase& c = GetParam();
  Launch();
  SetState(S::LEVELS);
  // 7 is a marker for "not touched": after Level1 the selectors read 1, 7, 7, so that button sets
  // level1 alone, while Level9 gives 0, 0, 1 and so sets all three.
  gui().level1 = gui().level2 = gui().level3 = 7;  // what the buttons leave alone shows
  Step();
  // Called directly, so that lock images cannot take the press on a fresh set of preferences.
  gui().CallOperation(c.button);
  EXPECT_EQ(state(), S::LOADING);
  EXPECT_TRUE(Widget("loadingscreen").activeSelf());
  EXPECT_EQ(gui().level1, c.level1);
  EXPECT_EQ(gui().level2, c.level2);
  EXPECT_EQ(gui().level3, c.level3);
  const double pressed = world.time().time;
  for (int frames = 0; !world.currentLoad() && frames < 200; ++frames) Step();
  ASSERT_NE(world.currentLoad(), nullptr);
  // A load can start only on a frame, so the tolerance is one and a half frames around either 1.5
  // s or 0 s.
  EXPECT_NEAR(world.time().time - pressed, c.delayed ? 1.5 : 0.0, 1.5 * kFrame) << "when the load starts";
  // In the background: the chosen level's file, then the build.
  const auto load = world.currentLoad();
  std::vector<float> progress;
  // Samples the progress before each frame and gives up after 20 samples, so a load that never
  // ends cannot hang the test. The final 1.0 is not in the list and is checked separately.
  while (!load->isDone && progress.size() < 20) {
    progress.push_back(load->progress);
    Step();
  }
  EXPECT_EQ(world.sceneIndex(), kGameplayScene);
  EXPECT_FALSE(progress.empty()) << "in the background, not in the frame of the press";
  // Looks for a neighbouring pair that fails to rise. 0 then 0.5 passes, while 0.5 twice in a row
  // would be found and fail the check.
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end(), std::greater_equal<>()), progress.end())
      << "rising on every frame";
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_EQ(world.LogCount("when 2 pressed"), std::string(c.button) == "Level2" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelButtons,
                         testing::Values(LevelButtonCase{"Level1", 1, 7, 7, true},
                                         LevelButtonCase{"Level2", 2, 7, 7, true},
                                         LevelButtonCase{"Level7", 7, 7, 7, true},
                                         LevelButtonCase{"Level8", 7, 7, 2, false},
                                         LevelButtonCase{"Level9", 0, 0, 1, false},
                                         LevelButtonCase{"Level10", 10, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.button); });

// The loading screen's bar and percentage follow the level load: 0 through the wait, half once the chosen
// level's file is read, and back to 0 for the next showing after a return through the main menu.
TEST_F(ScreensTest, LoadingBarFollowsTheLevelLoad) {
  Launch();
  SetState(S::LEVELS);
  Step();
  // Returns the percentage label and, on each call, checks the bar against it. stof stops at the
  // percent sign, so "50%" asks for a fill of half the full width.
  auto bar = [&] {
    const auto* progress = gui().loadingscreen->GetComponent<LoadingProgress>();
    const std::string label = progress->label->text;
    EXPECT_EQ(progress->fill->size.x, progress->width * std::stof(label) / 100.0f) << "the bar shows " << label;
    return label;
  };
  // Records a label only when it differs from the last one, so a long wait at 0% becomes one entry
  // and the result is the sequence of values shown.
  auto follow = [&](const char* button) {
    Click(button);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200 && state() != S::GAME; ++frame) {
      if (shown.empty() || shown.back() != bar()) shown.push_back(bar());
      Step();
    }
    return shown;
  };
  const std::vector<std::string> expected{"0%", "50%"};
  std::vector<std::string> shown = follow("Level1");
  // Guards the range below, which takes the first two entries. Labels after 50% are not compared.
  ASSERT_GE(shown.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2), expected);
  Click("OnPause");
  Click("OnMainMenu");
  StepSeconds(2.1);
  ASSERT_EQ(state(), S::LEVELS);
  // Level 10 has no wait before its load, so the 0% must be there from the start; a bar still
  // holding the last load's value would show up as the first entry.
  shown = follow("Level10");
  ASSERT_GE(shown.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2), expected) << "from 0 again";
}

// The back key in the very frame the level comes up pauses it: the pause panel must show, not stay
// under the loading screen with nothing to press.
TEST_F(ScreensTest, BackAsTheLevelComesUpShowsThePausePanel) {
  Launch();
  SetState(S::LEVELS);
  Step();
  gui().CallOperation("Level8");
  // Stops at the frame in which the scene is up but the state is still LOADING.
  // StepUntilPlaying-style waiting for GAME would already be too late for the case tested here.
  for (int frame = 0; frame < 200 && world.sceneIndex() != kGameplayScene; ++frame) Step();
  ASSERT_EQ(world.sceneIndex(), kGameplayScene);
  ASSERT_EQ(state(), S::LOADING);
  // The key arrives in the frame that would turn LOADING into GAME. While the load is still under
  // way, the back key changes nothing, as the LOADING row of kBack shows.
  PressBack();
  ASSERT_EQ(state(), S::PAUSE);
  Step();
  EXPECT_EQ(Showing(), (V{"pauseObj"}));
  Click("OnResume");
  EXPECT_EQ(state(), S::GAME);
}

// ---------------------------------------------------------------- back key

struct BackCase {
  // The state before the key, an overlay to open over it or nullptr, and the state and adverts
  // expected after one press.
  MainStates from;
  const char* overlay;
  MainStates to;
  V adverts;
};

class BackKey : public ScreensTest, public testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, FirstMatchingRuleApplies) {
  const BackCase& c = GetParam();
  Launch();
  SetState(c.from);
  Step();
  engine::GameObject* overlay = nullptr;
  if (c.overlay) {
    overlay = &world.Find("Canvas(Clone)")->transform().Find(c.overlay)->gameObject();
    // Opened after the settling frame, so that the key press is the next thing to meet it.
    overlay->SetActive(true);
  }
  TakeAdverts();
  PressBack();
  EXPECT_EQ(state(), c.to);
  if (overlay) {
    EXPECT_FALSE(overlay->activeSelf()) << "the overlay closes first";
  }
  EXPECT_EQ(TakeAdverts(), c.adverts);
}

// An open overlay takes the key before the state does: MENU with PrivacyPanel stays in MENU, while
// MENU alone goes to QUIT. GAMEOVER appears twice for the same reason, as there the key closes an
// overlay but otherwise does nothing.
const BackCase kBack[] = {
    {S::MENU, "PrivacyPanel", S::MENU, {"banner hide"}},
    {S::MENU, "SpinWheelpanel", S::MENU, {"banner hide"}},
    {S::MENU, "settingpanel", S::MENU, {"banner hide"}},
    {S::GAMEOVER, "PrivacyPanel", S::GAMEOVER, {"banner hide"}},
    {S::MENU, nullptr, S::QUIT, {"banner show", "video interstitial"}},
    {S::QUIT, nullptr, S::MENU, {"banner hide"}},
    {S::PAUSE, nullptr, S::GAME, {"banner hide"}},
    {S::GAME, nullptr, S::PAUSE, {"video interstitial", "banner show"}},
    {S::LEVELS, nullptr, S::MENU, {}},
    {S::HOWTOPLAY, nullptr, S::MENU, {}},
    {S::TRAIN, nullptr, S::MENU, {}},
    {S::LEVEL1, nullptr, S::LEVELS, {}},
    {S::LEVEL2, nullptr, S::LEVELS, {}},
    {S::LEVEL3, nullptr, S::LEVELS, {}},
    {S::GAMEOVER, nullptr, S::GAMEOVER, {}},
    {S::LEVELCOMPLETE, nullptr, S::LEVELCOMPLETE, {}},
    {S::LOADING, nullptr, S::LOADING, {}},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKey, testing::ValuesIn(kBack), [](const auto& info) {
  return std::string(ToString(info.param.from)) + (info.param.overlay ? std::string("With") + info.param.overlay : "");
});

TEST_F(ScreensTest, BackWithSettingsOpenClosesOnlyThePanelThenOpensTheQuitQuestion) {
  Launch();
  Click("SettingbtnFn");
  // The first press is used up by the panel, so the quit question needs a second one.
  PressBack();
  EXPECT_EQ(Showing(), V{"mainMenuObj"});
  PressBack();
  EXPECT_EQ(state(), S::QUIT);
  EXPECT_EQ(Showing(), V{"quitObj"});
  Click("OnNoQuit");
  EXPECT_EQ(Showing(), V{"mainMenuObj"});
}

// ---------------------------------------------------------------- the canvas

TEST_F(ScreensTest, EveryButtonOfTheCanvasIsBoundToAnOperationOfTheController) {
  Launch();
  std::set<std::string> bound, others;
  // The argument includes inactive objects. Without it the buttons of the panels hidden at
  // start-up would be skipped.
  for (auto* button : world.FindObjectsOfType<engine::Button>(true)) {
    ASSERT_FALSE(button->onClick.empty()) << button->gameObject().name();
    for (const auto& b : button->onClick) {
      ASSERT_NE(b.op, nullptr) << button->gameObject().name();
      (b.target.get() == &gui() ? bound : others).insert(std::string(b.op->name));
    }
  }
  // The wheel, the video offers and the pages of How to play carry their own operations.
  EXPECT_EQ(others, (std::set<std::string>{"ClaimReward", "Gems_bundle_rew", "MusicOFF", "MusicON", "NextPage",
                                           "PreviousPage", "SoundOFF", "SoundON", "SpinButton", "coins_bundle_rew"}));
  // Everything but the scheduled calls and the calls from gameplay components has a button.
  std::set<std::string> expected;
  // Starts from the controller's full list and removes the operations that have no button. A new
  // operation therefore fails this test until it is bound to a button or named among the
  // exceptions.
  for (const auto& op : gui().Operations()) expected.insert(std::string(op.name));
  for (const char* notAButton :
       {"GameHodOn", "MainmenuOn", "Sceneplay", "StartLevel", "LevelsOpenFromMain", "LevelComplete", "GameOver",
        "PlayLevel", "ChooseTrain"})  // the last two serve rows beyond the game's ten levels and four trains
    expected.erase(notAButton);
  EXPECT_EQ(bound, expected);
  EXPECT_EQ(world.LogCount("Binding"), 0);
}

TEST_F(ScreensTest, LockImagesTakeThePressesOfTheirLevelButtons) {
  Launch();
  SetState(S::LEVELS);
  Step();
  // Clicks the image lying over the button. Nothing is stored, so level 3 is locked, and level 1,
  // which has no lock, shows that the panel does take presses.
  Click("level3lock");
  EXPECT_EQ(state(), S::LEVELS) << "a locked level does not start";
  Click("Level1");
  EXPECT_EQ(state(), S::LOADING);
}

struct LockCase {
  const char* name;
  std::vector<std::pair<const char*, int>> keys;
  std::vector<int> locked;  // levels whose lock image shows after start-up
};

TEST_F(ScreensTest, LockImagesAtStartUpFollowTheKeys) {
  // Each key is judged by itself: level N is open when its stored value is at least N. A 2 under
  // level 3 keeps it locked, a 7 under level 5 opens it, and an absent key counts as locked, even
  // between open levels.
  const LockCase cases[] = {
      {"fresh install", {}, {2, 3, 4, 5, 6, 7, 8, 9}},
      {"level 4 open, 5 absent", {{"levellocked2", 2}, {"levellocked3", 2}, {"levellocked4", 4}}, {3, 5, 6, 7, 8, 9}},
      {"a value above N opens N, N - 1 keeps it locked",
       {{"levellocked5", 7}, {"levellocked6", 5}, {"levellocked9", 9}},
       {2, 3, 4, 6, 7, 8}},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, because the locks are read at start-up and the keys must be
    // stored before the menu scene loads.
    engine::World fresh;
    ResetSharedState();
    auto scenes = content::BuildList();
    fresh.SetBuildList(scenes);
    for (const auto& [key, value] : c.keys) fresh.prefs().SetInt(std::string_view(key), value);
    fresh.LoadSceneNow(kMenuScene);
    fresh.Frame(kFrame);
    std::vector<int> locked;
    auto& g = *GUIManager::Instance();
    // Level 1 has no lock image, so level n is found at index n - 2: level 2 at 0 and level 9 at
    // 7.
    const engine::Ref<engine::GameObject>* locks[] = {&g.level2lock, &g.level3lock, &g.level4lock, &g.level5lock,
                                                      &g.level6lock, &g.level7lock, &g.level8lock, &g.level9lock};
    for (int n = 2; n <= 9; ++n)
      if ((*locks[n - 2])->activeSelf()) locked.push_back(n);
    EXPECT_EQ(locked, c.locked);
    // On a fresh install level 9 is still shown locked after this same frame, so its image was set
    // from the key before the 9 was stored.
    EXPECT_EQ(fresh.prefs().GetInt("levellocked9"), 9) << "stored on the first frame";
  }
}

}  // namespace
}  // namespace test_support

// The level bootstrap: which train box and layout a level load turns on, what it tells the rest of the
// game, and the per-frame camera and HUD upkeep.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "platform/engine/Render.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace test_support {
namespace {

// Counts activations, so an activation that the same frame undoes still shows.
class EnableCounter : public engine::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

using LayoutField = engine::Ref<engine::GameObject> LevelManager::*;
enum Layout { kM1L1, kM1L2, kM1L3, kM2L1, kM2L2, kM2L3, kM3L1, kM3L2, kM3L3, kM4L1, kNoLayout = -1 };
constexpr std::array<LayoutField, 10> kLayouts{
    &LevelManager::M1Level1, &LevelManager::M1Level2, &LevelManager::M1Level3, &LevelManager::M2Level1,
    &LevelManager::M2Level2, &LevelManager::M2Level3, &LevelManager::M3Level1, &LevelManager::M3Level2,
    &LevelManager::M3Level3, &LevelManager::M4Level1,
};

class LevelManagerScene : public WorldTest {
 protected:
  LevelManagerScene() { ResetSharedState(); }
  ~LevelManagerScene() override { ResetSharedState(); }

  // What the menu scene leaves behind when a level button loads the gameplay scene: the managers have
  // started, the state is LOADING and the loading panel's hold is up.
  void BuildMenu() {
    Build([&](engine::World& w) {
      game = &w.CreateObject("GameManager").AddComponent<GameManager>();
      gui = &w.CreateObject("Canvas(persistent)").AddComponent<GUIManager>();
      auto& audio = w.CreateObject("SoundManager");
      sound = &audio.AddComponent<SoundManager>();
      for (int i = 0; i < 6; ++i)
        sound->s1.push_back(&w.CreateObject("effect" + std::to_string(i), &audio).AddComponent<engine::AudioSource>());
      autoTrain = &w.CreateObject("StartSwitch").AddComponent<AutoTrainSttings>();
    });
    Step();
    gui->SetEnabled(false);  // only its fields are used here; its upkeep is tested with the screens
    game->mainstate = MainStates::LOADING;
    gui->pause = true;
    autoTrain->AutoTrain = true;  // as if the start switch had been passed, so that clearing it shows
  }

  // The gameplay scene: all layouts inactive except `activeLayout`, every train box inactive with one
  // object more than the four that count, the HUD canvas inactive and three cameras, all enabled.
  void BuildLevel(int activeLayout = kNoLayout) {
    Build([&](engine::World& w) {
      level = &w.CreateObject("LevelManager").AddComponent<LevelManager>();
      for (std::size_t i = 0; i < kLayouts.size(); ++i) {
        auto& layout = w.CreateObject("layout" + std::to_string(i));
        layout.SetActive(static_cast<int>(i) == activeLayout);
        level->*kLayouts[i] = &layout;
      }
      for (int n = 1; n <= 10; ++n)
        for (int k = 1; k <= 4; ++k)
          for (int i = 0; i < 5; ++i) {
            auto& o =
                w.CreateObject("L" + std::to_string(n) + "trainbox" + std::to_string(k) + "_" + std::to_string(i));
            o.SetActive(false);
            level->Box(n, k).push_back(&o);
          }
      auto& canvas = w.CreateObject("HUD");
      canvasEnables = &canvas.AddComponent<EnableCounter>();
      canvas.SetActive(false);
      level->Canvas = &canvas;
      const char* tags[] = {"MainCamera", "Sidecam", "Topcam"};
      for (int i = 0; i < 3; ++i) {
        auto& o = w.CreateObject(tags[i]);
        o.SetTag(tags[i]);
        cameras[i] = &o.AddComponent<engine::Camera>();
      }
    });
  }

  engine::GameObject& layout(int i) const { return *(level->*kLayouts[static_cast<std::size_t>(i)]); }
  engine::GameObject& canvas() const { return *level->Canvas; }
  int horns() const { return sound->s1[5]->playCount(); }

  GameManager* game = nullptr;
  GUIManager* gui = nullptr;
  SoundManager* sound = nullptr;
  AutoTrainSttings* autoTrain = nullptr;
  LevelManager* level = nullptr;
  EnableCounter* canvasEnables = nullptr;
  std::array<engine::Camera*, 3> cameras{};
};

// ---------------------------------------------------------------- train boxes

struct BoxCase {
  int train;
  int earlyBox;  // levels 1 to 7; 0 = none
  int lateBox;   // levels 8 to 10
};

class LevelManagerBoxes : public LevelManagerScene, public testing::WithParamInterface<BoxCase> {};

TEST_P(LevelManagerBoxes, ActivatesFirstFourOfTheTrainsBoxInEveryLevel) {
  const BoxCase c = GetParam();
  BuildMenu();
  shared.Choice.level = 1;
  shared.Choice.train = c.train;
  BuildLevel();
  Step();
  for (int n = 1; n <= 10; ++n)
    for (int k = 1; k <= 4; ++k)
      for (int i = 0; i < 5; ++i) {
        const bool chosen = k == (n <= 7 ? c.earlyBox : c.lateBox);
        EXPECT_EQ(level->Box(n, k)[static_cast<std::size_t>(i)]->activeSelf(), chosen && i < 4)
            << "L" << n << "trainbox" << k << " object " << i;
      }
}

INSTANTIATE_TEST_SUITE_P(LevelManager, LevelManagerBoxes,
                         testing::Values(BoxCase{1, 3, 1}, BoxCase{2, 4, 2}, BoxCase{3, 1, 3}, BoxCase{4, 2, 4},
                                         BoxCase{0, 0, 0}, BoxCase{5, 0, 0}),
                         [](const auto& info) { return "train" + std::to_string(info.param.train); });

// ---------------------------------------------------------------- layout rows

struct LayoutCase {
  const char* name;
  int level;   // the choice carried from the menu
  int level3;  // a selector left over from an earlier level, which must change nothing
  int before;  // the one layout active when the scene loads
  int after;   // the only layout active afterwards
  bool started;
  bool autoTrainOff;
};

class LevelManagerLayouts : public LevelManagerScene, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LevelManagerLayouts, ActivatesTheChosenLayoutAndStartsTheLevel) {
  const LayoutCase c = GetParam();
  BuildMenu();
  shared.Choice.level = c.level;
  shared.Choice.train = 1;
  gui->level3 = c.level3;
  BuildLevel(c.before);
  EXPECT_EQ(LevelManager::Instance().get(), level) << "reachable before the scene's first Start";
  Step();

  for (int i = 0; i < static_cast<int>(kLayouts.size()); ++i)
    EXPECT_EQ(layout(i).activeSelf(), i == c.after) << "layout " << i;
  const bool started = c.started;
  // Without a layout the loading screen would wait forever: the bootstrap sends the player to the menu.
  EXPECT_EQ(game->mainstate, started ? MainStates::GAME : MainStates::MENU);
  EXPECT_EQ(world.LogCount("GUIManager: no level layout for the chosen level " + std::to_string(c.level) +
                           "; back to the main menu"),
            started ? 0 : 1);
  EXPECT_EQ(horns(), started ? 1 : 0);
  EXPECT_EQ(canvasEnables->enables, started ? 1 : 0);
  EXPECT_FALSE(canvas().activeSelf()) << "the loading hold still covers the level";
  EXPECT_EQ(autoTrain->AutoTrain, !c.autoTrainOff);
}

const LayoutCase kLayoutCases[] = {
    {"level1", 1, 0, kNoLayout, kM1L1, true, false},
    {"level2", 2, 0, kM1L1, kM1L2, true, false},
    {"level3", 3, 0, kM1L2, kM1L3, true, false},
    {"level4", 4, 0, kM1L3, kM2L1, true, false},
    {"level5", 5, 0, kM2L1, kM2L2, true, false},
    {"level6", 6, 0, kM2L2, kM2L3, true, false},
    {"level7", 7, 0, kM2L3, kM3L1, true, false},
    {"level8", 8, 0, kM3L1, kM3L2, true, true},
    {"level9", 9, 0, kM3L1, kM4L1, true, false},
    {"level10", 10, 0, kM4L1, kM3L3, true, false},
    {"noChoice", 0, 0, kM1L1, kM1L1, false, false},
    {"notInTheTable", 11, 0, kM1L1, kM1L1, false, false},
    // Level 9's selector is still set when level 7's button is pressed: the choice says 7.
    {"leftOverSelector", 7, 1, kM2L3, kM3L1, true, false},
};

INSTANTIATE_TEST_SUITE_P(LevelManager, LevelManagerLayouts, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- per-frame upkeep

TEST_F(LevelManagerScene, CanvasHiddenEveryFrameWhilePausedAndBackTheFrameAfter) {
  BuildMenu();
  shared.Choice.level = 1;
  BuildLevel();
  Step();
  gui->pause = false;
  Step();
  ASSERT_TRUE(canvas().activeSelf());

  gui->pause = true;
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    EXPECT_FALSE(canvas().activeSelf()) << "paused frame " << frame;
    canvas().SetActive(true);  // another screen shows it; the pause wins on the next frame
  }
  canvas().SetActive(false);
  gui->pause = false;
  Step();
  EXPECT_TRUE(canvas().activeSelf());
}

struct CameraCase {
  const char* name;
  int camera;  // the choice made before the frame
  bool topMissing;
  std::array<bool, 3> enabled;  // main, side, top
};

// The cameras are switched when the choice changes and left alone while it stays.
TEST_F(LevelManagerScene, TheCameraChoicePicksTheEnabledCameraFromTheNextFrame) {
  const CameraCase cases[] = {
      {"side", 2, false, {false, true, false}},
      {"top", 3, false, {false, false, true}},
      {"top again: left as they are", 3, false, {true, true, true}},
      {"main", 1, false, {true, false, false}},
      {"none: left as they are", 0, false, {true, true, true}},
      {"top missing: skipped", 3, true, {false, false, true}},
  };
  BuildMenu();
  shared.Choice.level = 1;
  BuildLevel();
  Step();
  ASSERT_EQ(shared.Choice.camera, 1) << "the screen controller's start-up chooses the main camera";
  EXPECT_TRUE(cameras[0]->enabled());
  EXPECT_FALSE(cameras[1]->enabled());
  EXPECT_FALSE(cameras[2]->enabled());

  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto* camera : cameras) camera->SetEnabled(true);
    cameras[2]->gameObject().SetActive(!c.topMissing);
    shared.Choice.camera = c.camera;
    Step();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cameras[i]->enabled(), c.enabled[i]) << "camera " << i;
      EXPECT_EQ(cameras[i]->gameObject().activeSelf(), !(i == 2 && c.topMissing)) << "camera object " << i;
    }
  }
}

}  // namespace
}  // namespace test_support

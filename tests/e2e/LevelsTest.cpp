// Whole runs, as a player makes them: from the splash scene through the menu, the garage and the levels
// panel by pressing widgets, then the level under the autopilot or driven badly.
#include <gtest/gtest.h>

#include "SimSession.h"
#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameConfig.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"
#include "station/levelCompleteTrigger.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

const content::GameplayLevels& Levels() {
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

MainStates State() { return SimSession::state(); }

class Run : public ::testing::Test {
 protected:
  Run() {
    ResetSharedState();
    world.SetBuildList(content::BuildList());
  }
  ~Run() override { ResetSharedState(); }

  // Opens level `level` in the store and gives the balance for any train.
  void PrepareStore(int level) {
    for (int n = 2; n <= level && n <= 9; ++n) world.prefs().SetInt("levellocked" + std::to_string(n), n);
    world.prefs().SetInt("totalscore", 20000);
    world.prefs().SetInt("totalgems", 1000);
  }

  engine::World world;
  SimSession session{world, kDt};
};

struct Choice {
  int level, train;
};

class EveryLevelAndTrain : public Run, public ::testing::WithParamInterface<Choice> {};

TEST_P(EveryLevelAndTrain, TheAutopilotCompletesItAndTheRewardAndUnlockReachTheStore) {
  const auto [level, train] = GetParam();
  ASSERT_TRUE(Levels().levels[static_cast<std::size_t>(level - 1)]) << "level file";
  PrepareStore(level);
  ASSERT_EQ(session.EnterLevel(level, train), "");
  const int coins = world.prefs().GetInt("totalscore", 0), gems = world.prefs().GetInt("totalgems", 0);
  content::Autopilot pilot(*Levels().levels[static_cast<std::size_t>(level - 1)]);
  ASSERT_TRUE(session.Until(
      [&] {
        pilot.Act(world);
        return State() == MainStates::LEVELCOMPLETE || State() == MainStates::GAMEOVER;
      },
      400));
  ASSERT_EQ(State(), MainStates::LEVELCOMPLETE);
  EXPECT_GE(levelCompleteTrigger::counter, 6) << "six passengers aboard";
  EXPECT_EQ(world.prefs().GetInt("totalscore", 0), coins + 1500);
  EXPECT_EQ(world.prefs().GetInt("totalgems", 0), gems + 50);
  if (level <= 8) {
    EXPECT_EQ(world.prefs().GetInt("levellocked" + std::to_string(level + 1), 0), level + 1);
  }
}

std::vector<Choice> AllChoices() {
  std::vector<Choice> out;
  for (int level = 1; level <= 10; ++level)
    for (int train = 1; train <= 4; ++train) out.push_back({level, train});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelAndTrain, ::testing::ValuesIn(AllChoices()),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level) + "Train" + std::to_string(info.param.train);
                         });

class EveryLevel : public Run, public ::testing::WithParamInterface<int> {};

// Flat out, without the lever or the brake, every level ends in a crash; its restart puts the player back
// at the start of the same level, ready to drive.
TEST_P(EveryLevel, DrivenFlatOutItEndsInGameOverAndRestartWorks) {
  const int level = GetParam();
  PrepareStore(level);
  ASSERT_EQ(session.EnterLevel(level, 1), "");
  const int coins = world.prefs().GetInt("totalscore", 0);
  // The throttle held at the top, pushed back up whenever the departure or a zone brings it down.
  auto* throttle = world.Find(content::kThrottleName);
  ASSERT_NE(throttle, nullptr);
  ASSERT_TRUE(session.Until(
      [&] {
        if (throttle->GetComponent<engine::Slider>()->value() < 5.0f) session.SetSlider(content::kThrottleName, 6.0f);
        return State() == MainStates::GAMEOVER;
      },
      400));
  EXPECT_EQ(world.prefs().GetInt("totalscore", 0), coins) << "no reward for a crash";
  ASSERT_TRUE(session.Until([&] { return world.Find("OnRestart") != nullptr; }, 10));
  session.Press("OnRestart");
  ASSERT_TRUE(session.Until([&] { return State() == MainStates::GAME; }, 30)) << "the restart brings the level back";
}

// One whole level in a world of its own, under the autopilot or flat out into a crash; its transcript.
std::string Played(int level, bool drawn, bool autopilot) {
  ResetSharedState();
  engine::WorldSettings settings;
  settings.drawn = drawn;
  engine::World w(settings);
  w.SetBuildList(content::BuildList());
  for (int n = 2; n <= level && n <= 9; ++n) w.prefs().SetInt("levellocked" + std::to_string(n), n);
  SimSession s(w, kDt);
  if (const std::string why = s.EnterLevel(level, 1); !why.empty()) return why;
  content::Autopilot pilot(*Levels().levels[static_cast<std::size_t>(level - 1)]);
  s.Until(
      [&] {
        if (autopilot)
          pilot.Act(w);
        else if (w.Find(content::kThrottleName)->GetComponent<engine::Slider>()->value() < 5.0f)
          s.SetSlider(content::kThrottleName, 6.0f);
        return State() == MainStates::LEVELCOMPLETE || State() == MainStates::GAMEOVER;
      },
      400);
  for (int i = 0; i < 30; ++i) s.Frame();
  std::string text = s.Transcript();
  ResetSharedState();
  return text;
}

// A world that nobody draws leaves out only looks (the place around the line, the chase views): the game
// plays to the same transcript as in a drawn one, to the station and into a crash.
TEST_P(EveryLevel, AnUndrawnWorldPlaysItAsADrawnOneDoes) {
  const int level = GetParam();
  for (const bool autopilot : {true, false}) {
    const std::string drawn = Played(level, true, autopilot);
    EXPECT_NE(drawn.find(autopilot ? "state LEVELCOMPLETE" : "state GAMEOVER"), std::string::npos) << drawn;
    EXPECT_EQ(Played(level, false, autopilot), drawn) << (autopilot ? "autopilot" : "flat out");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace

// The passengers' arrivals: what each tag counts, the completion at the sixth (and twelfth) arrival, and
// the reward read-add-write; whole walks counted through real boarding points.
#include <limits>
#include <string>

#include "platform/prefs/PrefsStore.h"
#include "station/StationTestSupport.h"
#include "trackside/GameOverTrigger.h"

namespace test_support {
namespace {

constexpr int kCompletionFrames = 25;  // 1.5 s of kDt, and the frame in which the arrival's step falls

class Arrivals : public StationTest {
 protected:
  void SetUp() override { BuildStation(); }
  // Passenger k's volume meets a boarding point with `tag`, in one physics step.
  void Arrive(int k, const std::string& tag) {
    engine::GameObject& point = BoardingPoint(k, tag, 0.0f);
    Frames();
    world.Destroy(point);
    Frames();
  }
  std::int32_t Stored(const char* key) const { return engine::Prefs().GetInt(key, -1); }
};

TEST_F(Arrivals, OtherTagsAndGroupArrivalsOutsideGroupLevelsCountNothing) {
  SetLevel(2);
  for (const char* tag : {"Untagged", "Passengers", "pass0", "pass7", "pass", "walkAnimStop"}) {
    SCOPED_TRACE(tag);
    Arrive(0, tag);
    EXPECT_EQ(levelCompleteTrigger::counter, 0);
    EXPECT_TRUE(Passenger(0).activeSelf());
  }
}

TEST_F(Arrivals, TheSixthGroupArrivalCompletesLevelOneAndPaysTheReward) {
  SetLevel(1);
  engine::Prefs().SetInt("totalgems", 120);
  levelCompleteTrigger::camLerpP.fill(true);
  for (int k = 0; k < 5; ++k) Arrive(k, "walkAnimStop");
  EXPECT_EQ(levelCompleteTrigger::counter, 5);
  EXPECT_FALSE(Passenger(4).activeSelf()) << "boarded";
  EXPECT_EQ(passengers::levelscore, 0) << "the fifth schedules nothing";
  EXPECT_FALSE(people[4]->IsInvoking("levelComplete"));
  Arrive(5, "walkAnimStop");
  EXPECT_FALSE(Passenger(5).activeSelf());
  EXPECT_EQ(passengers::levelscore, 1500) << "at once";
  // camLerpP1, 3, 5, 7 cleared; the others kept.
  EXPECT_EQ(levelCompleteTrigger::camLerpP,
            (std::array<bool, 9>{false, true, false, true, false, true, false, true, true}));
  EXPECT_EQ(Stored("totalscore"), -1);
  Frames(kCompletionFrames - 4);  // 23 frames since the arrival's: short of 1.5 s
  EXPECT_EQ(Stored("totalgems"), 120);
  EXPECT_EQ(game->mainstate, MainStates::GAME);
  Frames(2);
  EXPECT_EQ(Stored("totalscore"), 1500);
  EXPECT_EQ(Stored("totalgems"), 170);
  EXPECT_EQ(passengers::LevelGems, 50);
  EXPECT_EQ(Stored("levellocked2"), 2);
  EXPECT_EQ(game->mainstate, MainStates::LEVELCOMPLETE);
  EXPECT_TRUE(gui->pause);
  EXPECT_TRUE(gui->mainMeeeeoow);
  EXPECT_EQ(adverts.calls, (std::vector<std::string>{"banner show", "video"}));
}

TEST_F(Arrivals, StaggeredArrivalsClearTheirOwnFlagAndOnlyPassTwoStopsAnAnimator) {
  SetLevel(2);
  levelCompleteTrigger::pass.fill(true);
  for (int k = 0; k < 6; ++k) animators[k]->SetInteger(k == 0 || k == 5 ? "walk" : "malewalk", 1);
  Arrive(1, "pass2");
  EXPECT_EQ(Walk(1), 2);
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{true, false, true, true, true, true}));
  Arrive(4, "pass5");
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{true, false, true, true, false, true}));
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Walk(k), k == 1 ? 2 : 1) << k;
  EXPECT_EQ(levelCompleteTrigger::counter, 2);
  EXPECT_TRUE(Passenger(4).activeSelf()) << "staggered passengers stay";
}

TEST_F(Arrivals, AStaggeredCountOfTwelveCompletesTwice) {
  SetLevel(8);  // level 8
  levelCompleteTrigger::camLerpP.fill(true);
  for (int i = 0; i < 6; ++i) Arrive(i, "pass" + std::to_string(i + 1));
  EXPECT_EQ(levelCompleteTrigger::camLerpP,
            (std::array<bool, 9>{true, false, true, false, true, false, true, false, true}));
  Frames(kCompletionFrames);
  EXPECT_EQ(Stored("totalscore"), 1500);
  EXPECT_EQ(Stored("levellocked9"), 9);
  for (int i = 0; i < 5; ++i) Arrive(i, "pass" + std::to_string(i + 1));
  Frames(kCompletionFrames);
  EXPECT_EQ(Stored("totalscore"), 1500) << "the seventh to eleventh schedule nothing";
  Arrive(5, "pass6");
  EXPECT_FALSE(levelCompleteTrigger::camLerpP[8]) << "camLerpP9";
  Frames(kCompletionFrames);
  EXPECT_EQ(Stored("totalscore"), 3000);
  EXPECT_EQ(Stored("totalgems"), 100);
}

TEST_F(Arrivals, AGroupArrivalThatBringsTheCountToTwelveSchedulesNothing) {
  SetLevel(3);
  levelCompleteTrigger::counter = 11;
  Arrive(0, "walkAnimStop");
  EXPECT_EQ(levelCompleteTrigger::counter, 12);
  Frames(kCompletionFrames);
  EXPECT_EQ(Stored("totalscore"), -1);
}

TEST_F(Arrivals, ABalanceAtTheTopOfTheRangeStaysThere) {
  SetLevel(1);
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  engine::Prefs().SetInt("totalscore", kMax - 100);
  engine::Prefs().SetInt("totalgems", 7);
  people[0]->levelComplete();
  EXPECT_EQ(Stored("totalscore"), kMax);
  EXPECT_EQ(Stored("totalgems"), 57);
}

TEST_F(Arrivals, TheUnlockIsWrittenOnlyInTheGameplayScene) {
  SetLevel(1);
  world.LoadSceneNow(1);
  passengers* menuPassenger = nullptr;
  Build([&](engine::World& w) { menuPassenger = &w.CreateObject("Stray").AddComponent<passengers>(); });
  menuPassenger->levelComplete();
  EXPECT_EQ(Stored("totalscore"), 1500);
  EXPECT_EQ(Stored("levellocked2"), -1);
}

// Whole walks: the passengers walk from the platform through their boarding points, as a level lays them
// out, and the station counts exactly six.
class Boarding : public StationTest {
 protected:
  void CrashDuringAStaggeredWalk();
};

// A crash 2.5 s into a staggered walk stops the two released passengers; the next release walks again.
void Boarding::CrashDuringAStaggeredWalk() {
  Build([&](engine::World& w) { Zone<GameOverTrigger>(w, "Obstacle", kStationX + 100); });
  TrainEnters();
  EXPECT_EQ(CamerasActive(), (std::vector<bool>{false, true, false, false, false, false, false, false}));
  Frames(40);  // 2.5 s: passengers 0 and 1 released
  auto& train = Probe("Player");
  MoveTo(train, kStationX + 100);
  Frames();
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{}));
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Walk(k), 2) << k;
  const glm::vec3 stopped = Passenger(0).transform().position();
  Frames(24);  // passenger 2 released at 4 s
  EXPECT_EQ(Passenger(0).transform().position(), stopped);
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{false, false, true, false, false, false}));
  EXPECT_EQ(game->mainstate, MainStates::GAMEOVER) << "whatever the station does next";
}


TEST_F(Boarding, AGroupWalkBoardsSixAndCompletesOnce) {
  BuildStation();
  SetLevel(1);
  for (int k = 0; k < 6; ++k) BoardingPoint(k, "walkAnimStop", 8.0f);
  TrainEnters();
  StepSeconds(10.0, kDt);
  EXPECT_EQ(levelCompleteTrigger::counter, 6);
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(Passenger(k).activeSelf()) << k;
  EXPECT_EQ(engine::Prefs().GetInt("totalscore"), 1500);
  EXPECT_EQ(game->mainstate, MainStates::LEVELCOMPLETE);
}

TEST_F(Boarding, AStaggeredWalkCountsSixAndCompletesOnce) {
  BuildStation(/*passengersActive=*/false);
  SetLevel(2);
  for (int k = 0; k < 6; ++k) BoardingPoint(k, "pass" + std::to_string(k + 1));
  TrainEnters();
  StepSeconds(30.0, kDt);
  EXPECT_EQ(levelCompleteTrigger::counter, 6);
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{}));
  EXPECT_EQ(engine::Prefs().GetInt("totalscore"), 1500);
  EXPECT_EQ(engine::Prefs().GetInt("totalgems"), 50);
}

TEST_F(Boarding, ACrashDuringAStaggeredWalkStopsTheReleasedAndLaterReleasesWalkAgain) {
  BuildStation(/*passengersActive=*/false);
  SetLevel(2);
  CrashDuringAStaggeredWalk();
}

// The buttons of levels 1 to 7 leave level3 as it is, so level 2 chosen after level 9 keeps level 9's
// selector: the station, the passengers and the crash must all still see level 2's staggered walk.
TEST_F(Boarding, LevelTwoAfterLevelNineIsAStaggeredWalkForEveryone) {
  BuildStation(/*passengersActive=*/false);
  SetLevel(9);
  SetLevel(2);
  ASSERT_EQ(gui->level1, 2);
  ASSERT_EQ(gui->level3, 1);
  EXPECT_FALSE(passengers::GroupBoarding());
  CrashDuringAStaggeredWalk();
}

}  // namespace
}  // namespace test_support

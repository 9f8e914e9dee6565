// The 8-second departure hold at the start of a level.
#include "game/TestTrack.h"

namespace test_support {
namespace {

// Steps a level built with the departure hold and checks when it lets go. Held and Released read
// the driver, the followers, the introduction camera and the HUD canvas together. They are not
// opposites: a state in which only some of these have switched satisfies neither, so a partial
// release fails the tests.
class Departure : public TrackTest {
 protected:
  void SetUp() override { BuildTrack({.departure = true, .otherTrain = false, .zones = false}); }
  bool Held() const {
    bool held = !driver->enabled() && introCamera->activeSelf() && !hud->GetComponent<engine::Canvas>()->enabled();
    for (auto* f : followers()) held = held && !f->enabled();
    return held;
  }
  bool Released() const {
    bool released = driver->enabled() && !introCamera->activeSelf() && hud->GetComponent<engine::Canvas>()->enabled() &&
                    !playerTrain->GetComponent<engine::Animator>()->enabled();
    for (auto* f : followers()) released = released && f->enabled();
    return released;
  }
};

TEST_F(Departure, HoldsEightSecondsOfGameTimeThenReleases) {
  Step(1);
  EXPECT_TRUE(Held());
  // Together with the first step this stays just short of 8 seconds; the 0.15 that follows goes
  // past it.
  StepSeconds(7.9);
  EXPECT_TRUE(Held());
  StepSeconds(0.15);
  EXPECT_TRUE(Released());
}

TEST_F(Departure, ThrottleHeldThroughTheIntroductionDrivesOffAfterTheRelease) {
  SetThrottle(3.0f);
  const float start = cars[0]->Position();
  StepSeconds(7.9);
  EXPECT_FLOAT_EQ(cars[0]->Position(), start) << "nothing moves during the hold";
  EXPECT_EQ(SplineController::staticspeed, 0.0f);
  StepSeconds(3.0);
  EXPECT_EQ(TrainManager::SelectedBand(), 2);
  for (auto* f : followers()) EXPECT_GT(f->speed(), 0.0f) << f->gameObject().name();
  EXPECT_GT(cars[0]->Position(), start + 1.0f) << "the first moving band after the hold must not strand the train";
  EXPECT_NEAR(cars[0]->Position() - cars[2]->Position(), 22.0f, 0.2f);
}

TEST_F(Departure, TimeScaleZeroPostponesTheRelease) {
  StepSeconds(4.0);
  engine::Time::SetTimeScale(0.0f);
  StepSeconds(10.0);
  EXPECT_TRUE(Held());
  engine::Time::SetTimeScale(1.0f);
  // Only scaled time counts: 4.0 + 0 + 3.9 makes 7.9, still held, and the last 0.2 brings it to
  // 8.1.
  StepSeconds(3.9);
  EXPECT_TRUE(Held());
  StepSeconds(0.2);
  EXPECT_TRUE(Released());
}

}  // namespace
}  // namespace test_support

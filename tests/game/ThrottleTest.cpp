// The throttle bands, the speed ramp, the station hold, the brake sequences and the pause hold.
#include "game/TestTrack.h"
#include "trackside/GameOverTrigger.h"

namespace test_support {
namespace {

// Fixture on a track without the other train and without zones. Both helpers read static members,
// not state of an object built here.
class Throttle : public TrackTest {
 protected:
  void SetUp() override { BuildTrack({.otherTrain = false, .zones = false}); }
  int band() const { return TrainManager::SelectedBand(); }
  float shared() const { return SplineController::staticspeed; }
};

struct BandCase {
  float preset;  // slider value of the steps before
  float value;
  int band;
  // In the rows below, only a value inside band 1's range clears it, the shared bound 1.5
  // included; a band merely kept in the dead zone does not.
  bool clearsBrake;
};

TEST_F(Throttle, BandsOnTheirBoundsAndDeadZones) {
  const BandCase cases[] = {
      {5.0f, 0.0f, 0, false},  {5.0f, 0.1f, 1, true},  // 0.1f is just above 0.1 in double precision
      {5.0f, 1.0f, 1, true},   {5.0f, 1.5f, 2, true},  // shared bound: band 1 runs first, band 2 wins
      {1.0f, 3.5f, 3, false},  {1.0f, 4.0f, 4, false}, {1.0f, 6.0f, 4, false},
      {2.0f, 0.05f, 2, false},                         // dead zone keeps the previous band
      {4.5f, 0.09f, 4, false},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " value " << c.value);
    // Two steps settle the preset's band first, so a dead-zone row has a previous band to keep:
    // 2.0 selects band 2, and 0.05 then leaves it at 2.
    SetThrottle(c.preset);
    PhysicsSteps(2);
    SetThrottle(c.value);
    GameOver::brake = true;  // the physics step runs before the frame's brake step
    world.Frame(engine::TimeState::kFixedDelta);
    EXPECT_EQ(band(), c.band);
    EXPECT_EQ(GameOver::brake, !c.clearsBrake);
    // The flag is static, so a row that leaves it set would otherwise carry it into the next row's
    // preset steps.
    GameOver::brake = false;
  }
}

TEST_F(Throttle, EngineSoundFollowsTheBand) {
  struct Sound {
    float value, pitch, volume, blend;
  };
  const Sound sounds[] = {{1.0f, 1.0f, 0.75f, 0.5f}, {2.0f, 1.2f, 0.78f, 0.4f}, {3.8f, 1.4f, 0.8f, 0.35f},
                          {5.0f, 1.6f, 0.85f, 0.3f}};
  PhysicsSteps(1);
  EXPECT_FLOAT_EQ(effect(0).volume, 0.05f) << "start-up idles the engine";
  EXPECT_TRUE(effect(0).isPlaying());
  for (const Sound& s : sounds) {
    SetThrottle(s.value);
    PhysicsSteps(1);
    EXPECT_FLOAT_EQ(effect(0).pitch, s.pitch) << s.value;
    EXPECT_FLOAT_EQ(effect(0).volume, s.volume) << s.value;
    EXPECT_FLOAT_EQ(effect(0).spatialBlend, s.blend) << s.value;
  }
  SetThrottle(0.0f);
  PhysicsSteps(1);
  EXPECT_FLOAT_EQ(effect(0).pitch, 1.6f) << "band 0 leaves the engine sound alone";
}

// Each physics step adds 0.002 to t, so a full ramp takes 500 steps. The first step ramps before a
// band is chosen and counts for nothing: after 1 + 1 + 497 steps, 498 have ramped towards band 0's
// target of 0.085.
TEST_F(Throttle, RampFromRestReachesBandZeroAfterTenSeconds) {
  PhysicsSteps(1);
  EXPECT_EQ(band(), 0);
  EXPECT_EQ(shared(), 0.0f) << "no band was set before the first step";
  PhysicsSteps(1);
  EXPECT_NEAR(shared(), 0.085f * 0.002f, 1e-7);
  PhysicsSteps(497);  // 498 ramp steps: t = 0.996
  EXPECT_LT(shared(), 0.085f * 0.997f);
  PhysicsSteps(3);  // t passes 1 ten seconds after its reset
  EXPECT_FLOAT_EQ(shared(), 0.085f);
  EXPECT_FLOAT_EQ(TrainManager::Speed, shared());
}

TEST_F(Throttle, OneSecondIntoBandTwoIsATenthOfItsTarget) {
  SetThrottle(2.0f);
  // One step selects the band, then 50 ramp steps give t = 50 x 0.002 = 0.1, and 0.335 x 0.1 =
  // 0.0335.
  PhysicsSteps(1 + 50);
  EXPECT_NEAR(shared(), 0.0335f, 1e-5);
}

TEST_F(Throttle, AfterTheRampABandChangeActsOneStepLater) {
  // 600 steps outlast the 500-step ramp. With t past 1 the speed is the full target, so the change
  // jumps from 0.085 to 0.335 without a new ramp.
  PhysicsSteps(600);
  SetThrottle(2.0f);
  PhysicsSteps(1);
  EXPECT_FLOAT_EQ(shared(), 0.085f) << "the ramp uses the band of the step before";
  PhysicsSteps(1);
  EXPECT_FLOAT_EQ(shared(), 0.335f);
}

TEST_F(Throttle, FirstMovingBandSetsTheConsistUpOnce) {
  PhysicsSteps(50);
  for (auto* f : followers()) EXPECT_EQ(f->speed(), 0.0f) << "set up at rest with Speed 0";
  SetThrottle(2.0f);
  PhysicsSteps(1);
  const float setting = cars[0]->Waggon->speed();
  EXPECT_GT(setting, 0.0f);
  // Works as a one-shot flag for the set-up: false once a moving band has used it, true again
  // after a station stop.
  EXPECT_FALSE(driver->speed[1]);
  for (auto* f : followers()) EXPECT_EQ(f->speed(), setting);
  SetThrottle(5.0f);
  PhysicsSteps(20);
  for (auto* f : followers()) EXPECT_EQ(f->speed(), setting) << "later band changes leave the followers alone";
}

TEST_F(Throttle, StationHoldStopsTheTrainAtZeroThrottleOnly) {
  SetThrottle(3.0f);
  PhysicsSteps(100);
  TrainManager::spdZero = true;
  PhysicsSteps(5);
  EXPECT_EQ(band(), 2);
  EXPECT_GT(shared(), 0.0f) << "the armed stop waits for the throttle at 0";
  SetThrottle(0.0f);
  for (int i = 0; i < 5; ++i) {
    PhysicsSteps(1);
    EXPECT_EQ(shared(), 0.0f);
    EXPECT_EQ(TrainManager::Speed, 0.0f);
  }
  EXPECT_EQ(effect(0).volume, 0.0f);
  EXPECT_TRUE(driver->speed[1]) << "the next start sets the consist up again";
  const float stood = cars[0]->Position();
  PhysicsSteps(50);
  EXPECT_FLOAT_EQ(cars[0]->Position(), stood);
  SetThrottle(1.0f);
  PhysicsSteps(50);
  EXPECT_GT(cars[0]->Position(), stood) << "band 1 leaves the station";
}

TEST_F(Throttle, BrakePressedInBandOneSnapsTheThrottleToZero) {
  SetThrottle(0.8f);
  // Moves t well off 0, so that finding 0 after the press shows a reset.
  PhysicsSteps(100);
  world.input().Press(*brakeButton);
  world.Frame(engine::TimeState::kFixedDelta);
  EXPECT_TRUE(world.LogContains("I have been Pressed"));
  EXPECT_TRUE(world.LogContains("LetMe Check"));
  EXPECT_EQ(throttle->value(), 0.0f) << "0.7, then snapped";
  EXPECT_EQ(TrainManager::t, 0.0f);
  world.input().Release(*brakeButton);
  world.Frame(engine::TimeState::kFixedDelta);
  EXPECT_TRUE(world.LogContains("I have been Released"));
  EXPECT_FALSE(GameOver::brake);
}

TEST_F(Throttle, BrakePressedAtFullThrottleEndsInBandOne) {
  SetThrottle(5.0f);
  PhysicsSteps(600);
  ASSERT_FLOAT_EQ(shared(), 0.535f);
  world.input().Press(*brakeButton);  // held down from here on
  world.Frame(engine::TimeState::kFixedDelta);
  EXPECT_NEAR(throttle->value(), 4.9f, 1e-5);
  PhysicsSteps(1);
  EXPECT_LT(shared(), 0.535f * 0.005f) << "the ramp restarted: nearly standing at once";
  float last = throttle->value();
  int frames = 0;
  // From 4.9 at 0.1 a frame, about 35 frames bring the throttle to 1.5 or just under, where band 1
  // clears the brake. The cap of 100 ends the loop if it never clears. The frame that ends the
  // braking is left out of the 0.1 check.
  while (GameOver::brake && frames < 100) {
    PhysicsSteps(1);
    ++frames;
    if (GameOver::brake) {
      EXPECT_NEAR(last - throttle->value(), 0.1f, 1e-4) << "the throttle falls 0.1 a frame";
      last = throttle->value();
    }
  }
  EXPECT_FALSE(GameOver::brake);
  EXPECT_EQ(band(), 1);
  EXPECT_GT(throttle->value(), 1.0f);
  EXPECT_LE(throttle->value(), 1.5f);
  // The button is still down, so braking starts on the press and does not restart while it is
  // held.
  PhysicsSteps(600);
  EXPECT_FLOAT_EQ(shared(), 0.215f) << "then it ramps up to band 1's target";
}

TEST_F(Throttle, PauseHoldsTheThrottleAtZeroAndRestartsTheBrakeSound) {
  SetThrottle(3.0f);
  PhysicsSteps(100);
  gui->pause = true;
  const int plays = effect(4).playCount();
  for (int i = 1; i <= 5; ++i) {
    // Pushed back up before each step, so the physics step still picks band 2 with its target of
    // 0.335, and the pause has to zero the slider anew.
    SetThrottle(3.0f);
    PhysicsSteps(1);
    EXPECT_EQ(throttle->value(), 0.0f);
    EXPECT_TRUE(TrainManager::Brake);
    EXPECT_EQ(effect(4).playCount(), plays + i) << "restarted every frame";
    // The first step still ramps on the old t; from then on every frame's brake step restarts it.
    if (i > 1) {
      EXPECT_LT(shared(), 0.335f * 0.003f) << "target x a restarted ramp";
    }
  }
  gui->pause = false;
  PhysicsSteps(1);
  EXPECT_FALSE(TrainManager::Brake);
}

TEST_F(Throttle, CrashTriggerWithTraindestroyRemovesTheTrain) {
  Build([](engine::World& w) { w.CreateObject("Obstacle").AddComponent<GameOverTrigger>().traindestroy = true; });
  // A Ref tests false once its object is destroyed, so it can still be asked after the step that
  // removes the train.
  engine::Ref<engine::GameObject> train(playerTrain);
  Step(1);
  EXPECT_FALSE(train);
}

}  // namespace
}  // namespace test_support

// The other trains: the start switch, running and standing together, and crossing trains.
#include "driving/AutoTrainMove.h"
#include "game/TestTrack.h"

namespace test_support {
namespace {

// Each test starts from the default track, so the zones and the two-car other train are there, and
// the player's front car body is at 40, well short of the switch at 80.
class OtherTrains : public TrackTest {
 protected:
  void SetUp() override { BuildTrack(); }
  // Collects body, front axle and back axle of both other cars, six followers in all, so that a
  // speed check cannot miss one that the train failed to set.
  std::vector<SplineController1*> otherFollowers() const {
    std::vector<SplineController1*> out;
    for (auto* car : otherCars)
      for (auto* f : {car->Waggon.get(), car->FrontAxis.get(), car->BackAxis.get()}) out.push_back(f);
    return out;
  }
};

TEST_F(OtherTrains, StandUntilThePlayersTrainPassesTheStartSwitch) {
  const float start = otherCars[0]->Position();
  SetThrottle(1.0f);
  StepSeconds(5.0);
  // Guards the premise: had the train already reached the switch, the two checks below would say
  // nothing about waiting.
  ASSERT_LT(cars[0]->Position(), kStartSwitchX - 6.0f) << "still short of the switch";
  EXPECT_FLOAT_EQ(otherCars[0]->Position(), start);
  EXPECT_FALSE(startSwitch->AutoTrain);
  // The train is put straight onto the switch instead of being driven there; PlaceTrain also moves
  // the objects, so the collider overlaps the trigger at the next physics step.
  PlaceTrain(kStartSwitchX);
  PhysicsSteps(1);  // the train's "Respawn" collider enters the switch
  EXPECT_TRUE(startSwitch->AutoTrain);
  PhysicsSteps(1);  // the next step sets every other train going
  for (auto* f : otherFollowers()) EXPECT_FLOAT_EQ(f->speed(), 0.5f);
  EXPECT_FLOAT_EQ(SplineController1::staticspeed1, 0.5f);
  const float moving = otherCars[0]->Position();
  PhysicsSteps(10);
  EXPECT_NEAR(otherCars[0]->Position() - moving, 5.0f, 1e-3) << "0.5 per follower update";
  // The cars are built with bodies at 100 and 89, and moving at one speed must keep those 11 units
  // between them.
  EXPECT_NEAR(otherCars[0]->Position() - otherCars[1]->Position(), 11.0f, 0.2f);
}

TEST_F(OtherTrains, OnlyRespawnStartsThem) {
  Build([](engine::World& w) {
    auto& probe = w.CreateObject("Probe");
    probe.SetTag("Player");
    // The probe is the only thing at the switch: the player's front body box spans 35 to 45, while
    // the trigger spans 78 to 82.
    probe.transform().SetPosition({kStartSwitchX, 0, 0});
    probe.AddComponent<engine::Rigidbody>();
    probe.AddComponent<engine::Collider>();
  });
  PhysicsSteps(3);
  EXPECT_FALSE(startSwitch->AutoTrain);
}

TEST_F(OtherTrains, AllRunAndStandTogether) {
  TrainManager1* second = nullptr;
  Build([&](engine::World& w) {
    auto& root = w.CreateObject("SecondOtherTrain");
    second = &root.AddComponent<TrainManager1>();
    // Both trains share one spline, but the second stands at 400, far from the first one's 100 and
    // 89.
    second->Spline1 = otherLine;
    auto& carObject = w.CreateObject("SecondCar", &root);
    auto& car = carObject.AddComponent<TrainCarManager1>();
    for (auto* field : {&car.Waggon, &car.FrontAxis, &car.BackAxis}) {
      auto& f = w.CreateObject("SecondFollower", &carObject).AddComponent<SplineController1>();
      f.SetUpdateIn(splines::UpdateIn::PhysicsStep);
      f.SetPosition(400.0f);
      *field = &f;
    }
  });
  PhysicsSteps(2);
  // Setting the flag by hand leaves the player's train out of it, so what is tested is only how
  // the trains follow the flag.
  startSwitch->AutoTrain = true;
  PhysicsSteps(2);
  EXPECT_FLOAT_EQ(second->Speed, 0.5f);
  EXPECT_FLOAT_EQ(otherDriver->Speed, 0.5f);
  startSwitch->AutoTrain = false;  // a signal saw a "red" marker
  // One step lets the stop reach the followers before the positions are taken; at 0.5 per step,
  // ten more steps of running would show as 5 units.
  PhysicsSteps(1);
  const float a = otherCars[0]->Position(), b = second->Cars[0]->Position();
  PhysicsSteps(10);
  EXPECT_FLOAT_EQ(otherCars[0]->Position(), a);
  EXPECT_FLOAT_EQ(second->Cars[0]->Position(), b);
  EXPECT_EQ(second->Speed, 0.0f);
}

// The set-up that runs every step is skipped while nothing changed; a car deactivated, reactivated or
// added below the train is still collected or dropped at the next step, its followers set going.
TEST_F(OtherTrains, EveryStepSetUpFollowsChangesToTheCars) {
  Step(1);
  startSwitch->AutoTrain = true;
  PhysicsSteps(2);
  ASSERT_EQ(otherDriver->Cars.size(), 2u);
  otherCars[1]->gameObject().SetActive(false);
  PhysicsSteps(1);
  EXPECT_EQ(otherDriver->Cars.size(), 1u);
  // The reactivation and the new car both fall before the same physics step, so one set-up has to
  // take the count from 1 to 3.
  otherCars[1]->gameObject().SetActive(true);
  TrainCarManager1* added = nullptr;
  Build([&](engine::World& w) {
    auto& carObject = w.CreateObject("AddedCar", otherTrain);
    added = &carObject.AddComponent<TrainCarManager1>();
    // Neither spline nor speed is set on these followers, so the values checked below have to come
    // from the train's set-up.
    for (auto* field : {&added->Waggon, &added->FrontAxis, &added->BackAxis}) {
      auto& f = w.CreateObject("AddedFollower", &carObject).AddComponent<SplineController1>();
      f.SetUpdateIn(splines::UpdateIn::PhysicsStep);
      f.SetPosition(70.0f);
      *field = &f;
    }
  });
  PhysicsSteps(1);
  ASSERT_EQ(otherDriver->Cars.size(), 3u);
  EXPECT_EQ(otherDriver->Cars[2].get(), added);
  EXPECT_EQ(added->Waggon->spline(), otherLine);
  EXPECT_FLOAT_EQ(added->Waggon->speed(), 0.5f);
  EXPECT_TRUE(added->Waggon->onEndReached.HasListener(*added, &splines::SplineFollower::FollowUp));
}

TEST_F(OtherTrains, CrossingTrainSlidesPastItsTarget) {
  AutoTrainMove* mover = nullptr;
  engine::GameObject* crossing = nullptr;
  Build([&](engine::World& w) {
    auto& target = w.CreateObject("Target");
    target.transform().SetPosition({10, 0, -50});
    crossing = &w.CreateObject("Crossing");
    crossing->transform().SetPosition({0, 0, -50});
    mover = &crossing->AddComponent<AutoTrainMove>();
    mover->target = &target;
  });
  Step(1);  // starts (direction taken) and moves one frame
  // Measured after the first frame, so the distances below cover only whole seconds at 5 units a
  // second: 10 after two seconds, 15 after three.
  const float x0 = crossing->transform().position().x;
  StepSeconds(2.0);
  EXPECT_NEAR(crossing->transform().position().x - x0, 10.0f, 1e-3);
  StepSeconds(1.0);
  EXPECT_NEAR(crossing->transform().position().x - x0, 15.0f, 1e-3) << "it does not stop at the target";
  // Disabling the component is what ends the movement; the last second must add nothing to the 15.
  mover->SetEnabled(false);
  StepSeconds(1.0);
  EXPECT_NEAR(crossing->transform().position().x - x0, 15.0f, 1e-3);
}

}  // namespace
}  // namespace test_support

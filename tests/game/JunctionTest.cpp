// The junction lever and followers taking or passing the branch.
#include "game/TestTrack.h"

namespace test_support {
namespace {

class Junction : public TrackTest {
 protected:
  void SetUp() override {
    BuildTrack({.otherTrain = false, .zones = false, .frontStart = 250.0f});
    Step(1);
  }
  void DriveUntil(const std::function<bool()>& done, int maxSteps = 5000) {
    for (int i = 0; i < maxSteps && !done(); ++i) PhysicsSteps(1);
    ASSERT_TRUE(done()) << "gave up after " << maxSteps << " steps";
  }
};

TEST_F(Junction, LeverActsOnlyAtTwoWhileTheFrontIsInTheZone) {
  PlaceTrain(320.0f);  // front axle in the zone, the end of the train not
  lever->SetValue(1.5f);
  PhysicsSteps(3);
  EXPECT_FALSE(junction->UseJunction) << "1.5 changes nothing";
  lever->SetValue(2.0f);
  PhysicsSteps(1);  // a step of staying: the zone acts on stay, not on enter
  EXPECT_TRUE(junction->UseJunction);
  EXPECT_TRUE(world.LogContains("Slider Ki Value Change Hoi"));
  PlaceTrain(360.0f);  // now only the last back axle ("MyTrain1") is in the zone
  PhysicsSteps(1);
  EXPECT_TRUE(junction->UseJunction) << "entering is not staying";
  PhysicsSteps(1);
  EXPECT_FALSE(junction->UseJunction) << "the end of the train resets the junction";
  EXPECT_TRUE(world.LogContains("Last Collider Takraya"));
}

TEST_F(Junction, FinishedDragThrowsTheJunctionAndReturnsTheLever) {
  world.input().DragSlider(*lever, 0.4f);
  Step(1);
  EXPECT_FLOAT_EQ(lever->value(), 1.0f);
  EXPECT_TRUE(junction->UseJunction);
}

TEST_F(Junction, FollowersTakeTheBranchOnlyWhenThrown) {
  for (bool thrown : {true, false}) {
    SCOPED_TRACE(thrown ? "thrown" : "straight");
    for (auto* f : followers()) f->SetSpline(mainLine);  // everyone back on the main line
    PlaceTrain(250.0f);
    junction->UseJunction = thrown;
    SetThrottle(2.0f);
    DriveUntil([&] { return cars[2]->BackAxis->gameObject().transform().position().x > 345.0f; });
    splines::Spline* expected = thrown ? branch : mainLine;
    for (auto* f : followers()) EXPECT_EQ(f->spline(), expected) << f->gameObject().name();
    EXPECT_FALSE(junction->UseJunction) << "cleared by the end of the train on the way out";
    SetThrottle(0.0f);
    PhysicsSteps(1);
  }
}

TEST_F(Junction, AxlesOfOneCarSplitWhenTheFlagChangesBetweenThem) {
  junction->UseJunction = true;
  SetThrottle(2.0f);
  DriveUntil([&] { return cars[0]->FrontAxis->spline() == branch; });
  junction->UseJunction = false;
  DriveUntil([&] { return cars[0]->BackAxis->position() > 305.0f; });
  EXPECT_EQ(cars[0]->FrontAxis->spline(), branch);
  EXPECT_EQ(cars[0]->Waggon->spline(), mainLine);
  EXPECT_EQ(cars[0]->BackAxis->spline(), mainLine);
  // The split car keeps its axles where they went; the other cars still line up behind its body.
  const float gap = cars[0]->Position() - cars[1]->Position();
  PhysicsSteps(10);
  EXPECT_NE(cars[0]->FrontAxis->spline(), cars[2]->BackAxis->spline());
  EXPECT_NEAR(cars[0]->Position() - cars[1]->Position(), gap, 0.5f);
}

// A train that took the thrown junction stays on the branch when its set-up runs again: the player's at
// the first moving band after a station hold, another train's on every physics step.
class ThrownJunction : public TrackTest {
 protected:
  void SetUp() override {
    BuildTrack({.zones = false, .frontStart = 250.0f});
    Step(1);
    junction->UseJunction = true;
  }
  template <class F>
  // On `spline`, ahead of `before`, by no more than 20 steps of the top band.
  static void ExpectOnAndMoving(const std::vector<F*>& fs, splines::Spline* spline, const std::vector<double>& before) {
    for (std::size_t i = 0; i < fs.size(); ++i) {
      EXPECT_EQ(fs[i]->spline(), spline) << fs[i]->gameObject().name();
      EXPECT_GT(fs[i]->position(), before[i]) << fs[i]->gameObject().name();
      EXPECT_LT(fs[i]->position(), before[i] + 12.0) << fs[i]->gameObject().name() << " no jump";
    }
  }
  template <class F>
  static std::vector<double> Places(const std::vector<F*>& fs) {
    std::vector<double> out;
    for (auto* f : fs) out.push_back(f->position());
    return out;
  }
};

TEST_F(ThrownJunction, ThePlayersTrainStaysOnTheBranchThroughAStationHold) {
  SetThrottle(2.0f);
  for (int i = 0; i < 5000 && cars[2]->BackAxis->spline() != branch; ++i) PhysicsSteps(1);
  PhysicsSteps(10);
  ASSERT_EQ(cars[2]->BackAxis->spline(), branch);
  TrainManager::spdZero = true;  // a station stop
  SetThrottle(0.0f);
  PhysicsSteps(2);
  TrainManager::spdZero = false;
  const auto before = Places(followers());
  SetThrottle(2.0f);  // the first moving band runs the consist set-up again
  PhysicsSteps(20);
  ExpectOnAndMoving(followers(), branch, before);
}

TEST_F(ThrownJunction, AnotherTrainStaysOnTheBranchItWasSentTo) {
  PlaceTrain(100.0f);  // the player's train stands well clear of the junction
  otherDriver->Spline1 = mainLine;
  PhysicsSteps(1);  // its followers go over to the main line, keeping their distance
  for (std::size_t i = 0; i < otherCars.size(); ++i) otherCars[i]->SetPosition(280.0f - 11.0f * i);
  startSwitch->AutoTrain = true;
  std::vector<SplineController1*> others;
  for (auto* car : otherCars)
    for (auto* f : {car->Waggon.get(), car->FrontAxis.get(), car->BackAxis.get()}) others.push_back(f);
  for (int i = 0; i < 5000 && otherCars[1]->BackAxis->spline() != branch; ++i) PhysicsSteps(1);
  ASSERT_EQ(otherCars[1]->BackAxis->spline(), branch);
  const auto before = Places(others);
  PhysicsSteps(5);  // five more set-ups
  ExpectOnAndMoving(others, branch, before);
  EXPECT_NEAR(otherCars[0]->Position() - otherCars[1]->Position(), 11.0, 0.2) << "spacing kept on the branch";
}

}  // namespace
}  // namespace test_support

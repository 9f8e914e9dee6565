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
    PlaceTrain(250.0f);
    driver->setup1();  // everyone back on the main line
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

}  // namespace
}  // namespace test_support

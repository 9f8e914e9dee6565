// Cars and axles on the track: spacing, placing a car, junctions, re-setup and the cached mode.
#include "game/TestTrack.h"

namespace test_support {
namespace {

// Pushes the cars and axles of a train out of place and checks which of them are put back. The
// fixture steps once so that the splines and the consist are set up before a test moves anything.
// The tests then shift bodies or axles by hand and measure the gaps afterwards. One test calls the
// driver's set-up directly, and the last builds a second track in an extrapolating mode to see how
// far each car advances in one physics step.
class Consist : public TrackTest {
 protected:
  void SetUp() override {
    BuildTrack({.otherTrain = false, .zones = false});
    Step(1);  // splines initialised, consist set up (at rest: speed setting 0)
  }
};

TEST_F(Consist, CarSpacingLeavesSmallGapsAndPullsLargeOnes) {
  struct Case {
    float behind, expected;
  };
  // Gaps of 11.1 and 10.85 stay, while 11.3 and 10.7 go to 11.0, so an error of 0.15 is tolerated
  // and one of 0.3 is not.
  for (const Case c : {Case{11.1f, 11.1f}, Case{11.3f, 11.0f}, Case{10.7f, 11.0f}, Case{10.85f, 10.85f}}) {
    const float front = cars[0]->Position();
    cars[1]->SetPosition(front - c.behind);
    // The third car starts 11 behind the displaced second one. When the second moves by 0.3, the
    // third has to follow in the same step to stay within 0.2.
    cars[2]->SetPosition(cars[1]->Position() - 11.0f);
    Step(1);
    EXPECT_NEAR(front - cars[1]->Position(), c.expected, 1e-3) << c.behind;
    EXPECT_NEAR(cars[1]->FrontAxis->position() - cars[1]->Position(), 4.0f, 1e-3) << "axles move with the body";
    EXPECT_NEAR(cars[1]->Position() - cars[2]->Position(), 11.0f, 0.2f) << "one pass lines up the whole train";
  }
}

TEST_F(Consist, AxleSpacingWarpsBothAxlesAroundTheBody) {
  TrainCarManager& car = *cars[1];
  const float body = car.Position();
  car.FrontAxis->SetPosition(body + 4.1f);
  car.BackAxis->SetPosition(body - 4.0f);
  Step(1);
  EXPECT_NEAR(car.FrontAxis->position(), body + 4.1f, 1e-4) << "8.1 apart is within the limit";
  car.FrontAxis->SetPosition(body + 4.3f);
  Step(1);
  EXPECT_NEAR(car.FrontAxis->position(), body + 4.0f, 1e-3) << "8.3 apart is not";
  EXPECT_NEAR(car.BackAxis->position(), body - 4.0f, 1e-3);
}

TEST_F(Consist, SettingThePositionMovesBodyAndAxlesUnlessUnchanged) {
  TrainCarManager& car = *cars[0];
  car.FrontAxis->SetPosition(car.Position() + 4.15f);  // off, but within the limit
  car.SetPosition(car.Position());
  EXPECT_NEAR(car.FrontAxis->position() - car.Position(), 4.15f, 1e-4) << "the same value changes nothing";
  car.SetPosition(100.0f);
  EXPECT_FLOAT_EQ(car.Position(), 100.0f);
  EXPECT_NEAR(car.FrontAxis->position(), 104.0f, 1e-3);
  EXPECT_NEAR(car.BackAxis->position(), 96.0f, 1e-3);
}

TEST_F(Consist, NoSpacingWhileTheEndsAreOnDifferentSplines) {
  const float front = cars[0]->Position();
  cars[0]->FrontAxis->SetSpline(branch);
  // On a single spline 11.3 is already pulled in, so a gap still at 11.5 shows that spacing was
  // skipped.
  cars[1]->SetPosition(front - 11.5f);
  const float split = cars[0]->FrontAxis->position();
  Step(1);
  EXPECT_NEAR(front - cars[1]->Position(), 11.5f, 1e-3) << "no car spacing";
  EXPECT_NEAR(cars[0]->FrontAxis->position(), split, 1e-4) << "no axle spacing for the split car";
}

// A follower that drove onto track reached from the main line (the branch through the junction, the siding
// through the branch's follow-up) keeps its spline and place; one on unconnected track goes back to the
// main line at its distance.
TEST_F(Consist, ReSetupKeepsFollowersOnTrackReachedFromTheMainLine) {
  struct Case {
    splines::Spline* spline;
    bool stays;
  };
  for (const Case c : {Case{branch, true}, Case{siding, true}, Case{otherLine, false}}) {
    splines::Spline* spline = c.spline;
    SCOPED_TRACE(spline->gameObject().name());
    std::vector<double> places;
    for (auto* f : followers()) {
      f->SetSpline(spline);
      // The places run 5, 6, 7 and so on, so followers that were swapped or all sent to one spot
      // would show.
      f->SetPosition(5.0f + static_cast<float>(places.size()));
      places.push_back(f->position());
    }
    driver->setup1();
    std::size_t i = 0;
    for (auto* f : followers()) {
      EXPECT_EQ(f->spline(), c.stays ? spline : mainLine) << f->gameObject().name();
      EXPECT_DOUBLE_EQ(f->position(), places[i++]) << f->gameObject().name();
    }
    for (auto* f : followers()) f->SetSpline(mainLine);
  }
}

TEST_F(Consist, CachedExtrapolatingFollowersOverwriteTheSharedSpeed) {
  ResetSharedState();
  world.Frame(0.0f);
  BuildTrack({.otherTrain = false, .zones = false, .mode = splines::MoveMode::AbsoluteExtrapolate});
  SetThrottle(2.0f);
  PhysicsSteps(100);
  std::vector<float> before;
  for (auto* car : cars) before.push_back(car->Waggon->position());
  PhysicsSteps(1);
  // The first car advances by this value and the others by 0.02, which is also what the shared
  // staticspeed holds after the step.
  const float ramp = TrainManager::Speed;
  EXPECT_NEAR(cars[0]->Waggon->position() - before[0], ramp, 1e-3) << "the first follower moves by the ramp";
  for (std::size_t i = 1; i < cars.size(); ++i)
    EXPECT_NEAR(cars[i]->Waggon->position() - before[i], 0.02f, 1e-3) << "later ones by the frame time";
  EXPECT_FLOAT_EQ(SplineController::staticspeed, 0.02f);
}

}  // namespace
}  // namespace test_support

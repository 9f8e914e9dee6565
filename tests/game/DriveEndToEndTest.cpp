// A minute on the test track: the departure with the throttle already up, band changes, the slow-down
// zone, the start switch, a thrown junction, the branch's follow-up onto the siding, and a brake.
// Where every car ends up is worked out from the distances the driver handed the followers step by step.
#include <set>

#include "game/TestTrack.h"

namespace test_support {
namespace {

// Runs after the driver in every physics step (it is activated later), so it sees the distance the
// followers are about to advance by.
class StepRecorder : public engine::Component {
 public:
  double travelled = 0;
  std::set<int> bands;
  void FixedUpdate() override {
    travelled += SplineController::staticspeed;
    bands.insert(TrainManager::SelectedBand());
  }
};

struct Place {
  splines::Spline* spline;
  float distance;
};

class DriveEndToEnd : public TrackTest {
 protected:
  // Where a follower that started `start` along the main line is after `travelled`, through the thrown
  // junction and the branch's follow-up.
  Place Expected(float start, double travelled) const {
    double d = start + travelled;
    if (d <= kJunctionX) return {mainLine, static_cast<float>(d)};
    d -= kJunctionX;
    if (d <= branch->Length()) return {branch, static_cast<float>(d)};
    return {siding, static_cast<float>(d - branch->Length())};
  }
};

TEST_F(DriveEndToEnd, OneMinuteOfDriving) {
  BuildTrack({.departure = true});
  StepRecorder* recorder = nullptr;
  Build([&](engine::World& w) { recorder = &w.CreateObject("Recorder").AddComponent<StepRecorder>(); });
  const float otherStart = otherCars[0]->Position();

  struct Cue {
    double at;
    std::function<void()> act;
  };
  const Cue cues[] = {
      {0.0, [&] { SetThrottle(2.0f); }},  // held through the introduction
      {20.0, [&] { SetThrottle(5.0f); }},
      {24.0, [&] { world.input().DragSlider(*lever, 0.2f); }},  // throws the junction
      {30.0, [&] { SetThrottle(4.5f); }},
      {45.0, [&] { world.input().Press(*brakeButton); }},
      {46.0, [&] { world.input().Release(*brakeButton); }},
      {48.0, [&] { SetThrottle(3.0f); }},
  };
  std::size_t next = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    const double now = frame / 60.0;
    while (next < std::size(cues) && cues[next].at <= now) cues[next++].act();
    Step(1);
  }

  // The drive went through what it was meant to.
  EXPECT_TRUE(recorder->bands.count(1) && recorder->bands.count(2) && recorder->bands.count(4));
  EXPECT_TRUE(world.LogContains("Aye Aye Mazay")) << "slow-down zone";
  EXPECT_TRUE(world.LogContains("I have been Pressed"));
  EXPECT_TRUE(world.LogContains("LetMe Check")) << "brake sequence";
  EXPECT_TRUE(world.LogContains("Last Collider Takraya")) << "the end of the train reset the junction";
  EXPECT_FALSE(junction->UseJunction);
  EXPECT_GT(recorder->travelled, 500.0) << "far enough to be past the branch";

  // Every car is where the distances add up to, on the spline they lead to.
  for (std::size_t i = 0; i < cars.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "car " << i);
    const float start = 40.0f - 11.0f * static_cast<float>(i);
    const Place body = Expected(start, recorder->travelled);
    EXPECT_EQ(cars[i]->Waggon->spline(), body.spline);
    EXPECT_NEAR(cars[i]->Position(), body.distance, 0.05f);
    for (auto [axle, offset] : {std::pair{cars[i]->FrontAxis.get(), 4.0f}, std::pair{cars[i]->BackAxis.get(), -4.0f}}) {
      const Place p = Expected(start + offset, recorder->travelled);
      EXPECT_EQ(axle->spline(), p.spline);
      EXPECT_NEAR(axle->position(), p.distance, 0.05f);
    }
  }

  // The player's train passed the start switch, so the other train ran until the end of its line.
  EXPECT_TRUE(startSwitch->AutoTrain);
  EXPECT_GT(otherCars[0]->Position(), otherStart + 300.0f);
  EXPECT_NEAR(otherCars[0]->Position() - otherCars[1]->Position(), 11.0f, 0.25f);
}

}  // namespace
}  // namespace test_support

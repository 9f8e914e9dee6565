// The station trigger: the variant of each level's row, the staggered release, the walk onto the
// places and the camera easing.
#include <string>

#include "station/StationTestSupport.h"
#include "support/ExtraRows.h"

namespace test_support {
namespace {

// Drives the station trigger from the train's entry to the passengers standing on their places.
// BuildStation loads the scene, SetLevel picks the level, and TrainEnters moves a tagged probe
// into the volume and runs one frame; the tests then read the trigger's static flags, the active
// cameras and the animators' walk values. Release and flag times are counted in frames of 1/16 s,
// while walking and easing are measured in fixed steps of 0.02 s. Loading the scene clears the
// static flags, so a test that raises one by hand to see its effect does so after BuildStation. A
// Variant holds what one level is expected to do.
struct Variant {
  const char* level;
  int camera;  // -1: no station in this level
  bool group;
  int flag;  // the camLerpP flag raised one second after the entry; 0 for none
};

class StationVariants : public StationTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(StationVariants, TheTrainsEntryArmsTheStopSwitchesCameraAndStartsTheWalk) {
  const Variant& v = GetParam();
  // Staggered levels start with their passengers hidden, because each release is what activates
  // the next one.
  BuildStation(/*passengersActive=*/v.group || v.camera < 0);
  SetLevel(std::stoi(v.level));
  const std::vector<bool> camerasBefore = CamerasActive();
  TrainEnters("Player");
  const bool station = v.camera >= 0;
  EXPECT_EQ(levelCompleteTrigger::stopTrain, station);
  EXPECT_EQ(TrainManager::spdZero, station);
  EXPECT_EQ(levelCompleteTrigger::walkBool, v.group);
  EXPECT_EQ(world.LogContains("For level 4:::"), station && !v.group);
  // Without a station the cameras must stay exactly as they were; with one, only the level's own
  // camera may be on.
  std::vector<bool> cameras = camerasBefore;
  if (station) {
    cameras.assign(kCameras, false);
    cameras[static_cast<std::size_t>(v.camera)] = true;
  }
  EXPECT_EQ(CamerasActive(), cameras);
  for (int k = 0; k < 6; ++k) {
    // Group boarding starts all six; staggered boarding only the first, at once.
    const int walking = v.group || (station && k == 0) ? 1 : 0;
    EXPECT_EQ(Walk(k), walking) << "passenger " << k;
  }
  Frames(14);  // 15/16 s after the entry
  EXPECT_EQ(levelCompleteTrigger::camLerpP, (std::array<bool, 9>{}));
  // TrainEnters has already run one frame, so these two bring the time from 15/16 s to 17/16 s,
  // just past the one second at which the flag goes up.
  Frames(2);
  std::array<bool, 9> flags{};
  // Flags are numbered from 1 and the array from 0, so flag 8 is element 7; 0 leaves all nine
  // down.
  if (v.flag) flags[static_cast<std::size_t>(v.flag - 1)] = true;
  EXPECT_EQ(levelCompleteTrigger::camLerpP, flags);
}

INSTANTIATE_TEST_SUITE_P(Levels, StationVariants,
                         ::testing::Values(Variant{"1", 0, true, 1}, Variant{"2", 1, false, 2},
                                           Variant{"3", 2, true, 3}, Variant{"5", -1, false, 0},
                                           Variant{"8", 7, false, 8}, Variant{"9", 6, true, 7},
                                           Variant{"10", -1, false, 0}),
                         [](const auto& info) { return std::string("Level") + info.param.level; });

// A level added as one row gets the station variant its row names.
TEST_F(StationTest, AnExtraLevelRowGetsItsStationVariant) {
  extra_rows::Install();
  BuildStation(/*passengersActive=*/false);
  SetLevel(11);
  TrainEnters("Player");
  EXPECT_TRUE(levelCompleteTrigger::stopTrain);
  EXPECT_TRUE(world.LogContains("For level 4:::")) << "a staggered walk";
  // Only camera 3 is on, and the flag that follows a second later is the element with the same
  // index.
  EXPECT_EQ(CamerasActive(), (std::vector<bool>{false, false, false, true, false, false, false, false}));
  EXPECT_EQ(Walk(0), 1);
  Frames(16);
  std::array<bool, 9> flags{};
  flags[3] = true;
  EXPECT_EQ(levelCompleteTrigger::camLerpP, flags);
}

class ArrivalSequence : public StationTest {};

TEST_F(ArrivalSequence, OnlyThePlayersTrainEntersTheStation) {
  BuildStation();
  SetLevel(1);
  // Both probes reach the volume, so only their tags can keep the station idle.
  TrainEnters("MyTrain");
  TrainEnters("Untagged");
  EXPECT_FALSE(levelCompleteTrigger::stopTrain);
  EXPECT_FALSE(levelCompleteTrigger::walkBool);
  EXPECT_EQ(Walk(0), 0);
}

TEST_F(ArrivalSequence, StaggeredPassengersSetOffEveryTwoSeconds) {
  BuildStation(/*passengersActive=*/false);
  SetLevel(2);
  // Uses the default tag "Respawn", which the station accepts just as it does "Player".
  TrainEnters();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("passenger " + std::to_string(k));
    EXPECT_TRUE(Passenger(k).activeSelf());
    EXPECT_TRUE(levelCompleteTrigger::pass[static_cast<std::size_t>(k)]);
    EXPECT_EQ(Walk(k), 1);
    // Passenger 5 is the last; going on would index a seventh passenger and a seventh pass flag,
    // which don't exist.
    if (k == 5) break;
    Frames(31);  // 1.9375 s after this passenger's release
    EXPECT_FALSE(Passenger(k + 1).activeSelf());
    EXPECT_FALSE(levelCompleteTrigger::pass[static_cast<std::size_t>(k + 1)]);
    // The 32nd frame completes the 2 s gap, so passenger k sets off 2k seconds after the entry and
    // the last one at 10 s.
    Frames();
  }
}

TEST_F(ArrivalSequence, WalkersMoveAtTheirSpeedAndLandOnTheirPlaces) {
  BuildStation();
  SetLevel(1);
  // Passenger 2 starts within one step of its place; the others are 10 away.
  Passenger(2).transform().SetPosition(Place(2).transform().position() - glm::vec3(0, 0, 0.01f));
  TrainEnters();
  // Read after TrainEnters, so that any movement in its own frame stays out of the measured
  // distance.
  const glm::vec3 before = Passenger(0).transform().position();
  for (int i = 0; i < 50; ++i) Step(1, engine::TimeState::kFixedDelta);
  // 50 steps of 0.02 s at 1.1 units a second make 1.1 units.
  EXPECT_NEAR(Passenger(0).transform().position().z - before.z, 50 * 1.1f * 0.02f, 1e-3f);
  // It was 0.01 short and a full step is 0.022, so the walk has to stop on the marker instead of
  // overshooting; hence the exact comparison.
  EXPECT_EQ(Passenger(2).transform().position(), Place(2).transform().position()) << "exactly on its marker";
  // The others have about 8.9 units left, a little over 8 s at their speed, so 10 s is enough.
  StepSeconds(10.0, kDt);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Passenger(k).transform().position(), Place(k).transform().position()) << k;
  EXPECT_TRUE(world.LogContains("show debug for level1"));
}

TEST_F(ArrivalSequence, TheFirstRaisedCameraFlagIsEasedByAFractionAStep) {
  BuildStation();
  levelCompleteTrigger::camLerpP[1] = true;  // camLerpP2
  levelCompleteTrigger::camLerpP[7] = true;  // camLerpP8
  Step(1, engine::TimeState::kFixedDelta);
  // The speed times the step gives 0.014, which takes the camera from (0, 10, 0) to (1.4, 10.14,
  // 0.7).
  const float f = 0.7f * 0.02f;
  const glm::vec3 eased = glm::vec3(0, 10, 0) + (glm::vec3(100, 20, 50) - glm::vec3(0, 10, 0)) * f;
  const glm::vec3 got = station->fcams[1]->transform().position();
  EXPECT_NEAR(glm::length(got - eased), 0.0f, 1e-4f);
  // Flag 7 is raised too, but only the lowest raised flag is served in a step, so this camera
  // doesn't move.
  EXPECT_EQ(station->fcams[7]->transform().position(), glm::vec3(0, 10, 0));
  const float angle = glm::angle(station->fcams[1]->transform().rotation());
  EXPECT_NEAR(angle, f * 1.0f, 1e-3f) << "nearly a linear share of the turn";
}

TEST_F(ArrivalSequence, AnEasingFactorAboveOneJumpsToTheTargetPose) {
  BuildStation();
  // Without the clamp a factor of 2 would carry the camera to (200, 30, 100), twice as far as its
  // target.
  station->camLerpSpd = 100.0f;  // 2 a step, clamped to 1
  levelCompleteTrigger::camLerpP[0] = true;
  Step(1, engine::TimeState::kFixedDelta);
  EXPECT_EQ(station->fcams[0]->transform().position(), glm::vec3(100, 20, 50));
  EXPECT_NEAR(glm::dot(station->fcams[0]->transform().rotation(), glm::angleAxis(1.0f, glm::vec3(0, 1, 0))), 1.0f,
              1e-6f);
  Step(1, engine::TimeState::kFixedDelta);
  EXPECT_EQ(station->fcams[0]->transform().position(), glm::vec3(100, 20, 50)) << "and stays there";
}

TEST_F(ArrivalSequence, EveryLoadOfTheSceneStartsTheStationIdle) {
  // The state is static and outlives a scene, so it is dirtied here first to prove that loading
  // clears it.
  levelCompleteTrigger::walkBool = levelCompleteTrigger::stopTrain = true;
  levelCompleteTrigger::camLerpP.fill(true);
  levelCompleteTrigger::pass.fill(true);
  levelCompleteTrigger::counter = 7;
  BuildStation();
  EXPECT_FALSE(levelCompleteTrigger::walkBool || levelCompleteTrigger::stopTrain);
  EXPECT_EQ(levelCompleteTrigger::camLerpP, (std::array<bool, 9>{}));
  EXPECT_EQ(levelCompleteTrigger::pass, (std::array<bool, 6>{}));
  // A leftover 7 would put the next sixth arrival at 13, past both counts, 6 and 12, that complete
  // a level.
  EXPECT_EQ(levelCompleteTrigger::counter, 0);
  EXPECT_EQ(levelCompleteTrigger::Instance().get(), station);
}

}  // namespace
}  // namespace test_support

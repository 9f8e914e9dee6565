// The station approach of every level file, worked out from the speed model: driving in band 2, the
// span of time in which a brake press still leaves the train standing where the level ends (the stopping
// window) is at least 8 s; the brake hint shows only while such a press works, at any band; the throttle
// hint shows where the train stands; the lever hint comes early enough to throw the lever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "content/LevelData.h"
#include "content/StationSigns.h"
#include "driving/TrainManager.h"
#include "progress/LevelTable.h"
#include "trackside/AutoHorn.h"
#include "trackside/JunctionPopUp.h"

namespace {
using content::LevelData;

constexpr float kStep = 0.02f;     // the physics step
constexpr float kRamp = 0.1f;      // the ramp parameter's growth a second
constexpr float kZoneHalf = 2.0f;  // default zone, along the line
constexpr float kDoorsHalf = 7.0f, kPassengerHalf = 0.5f;
constexpr float kCompletionDelay = 1.5f;

float MetresPerSecond(int band) { return TrainManager::kBandTarget[static_cast<std::size_t>(band)] / kStep; }
// A brake press with the throttle pulled back restarts the ramp at once: the train runs on about two steps.
float BrakeRunOn(int band) { return 2.0f * TrainManager::kBandTarget[static_cast<std::size_t>(band)]; }

// Where along `track` the line passes closest to `p`.
float Nearest(const content::Track& track, glm::vec3 p) {
  float best = 0.0f, closest = 1e9f;
  for (float d = 0; d <= track.length; d += 0.25f)
    if (const float off = glm::length(content::TrackPosition(track, d) - p); off < closest) {
      closest = off;
      best = d;
    }
  return best;
}

// The world-space box the trigger test sees for a box of `size` (along, up, across) turned along the
// line at `distance` on `track`, centred `ahead` metres further on.
struct Bounds {
  glm::vec3 lo, hi;
};
Bounds BoundsOnLine(const content::Track& track, float distance, glm::vec3 size) {
  glm::vec3 along = content::TrackTangent(track, distance);
  along.y = 0;
  along = glm::normalize(along);
  const glm::vec3 across(-along.z, 0, along.x);
  const glm::vec3 half =
      glm::abs(along) * size.x * 0.5f + glm::vec3(0, size.y * 0.5f, 0) + glm::abs(across) * size.z * 0.5f;
  const glm::vec3 c = content::TrackPosition(track, distance);
  return {c - half, c + half};
}
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}
const glm::vec3 kLocoBox{10, 4, 3};

class StationApproach : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    read_ = content::ReadLevelFile(content::LevelsFolder() / content::LevelFileName(GetParam()));
    ASSERT_TRUE(read_.level) << (read_.errors.empty() ? "" : read_.errors.front());
  }
  const LevelData& level() const { return *read_.level; }
  content::LevelRead read_;
};

TEST_P(StationApproach, TheStoppingWindowLastsEightSecondsInBandTwo) {
  const content::StoppingWindow window = content::StationStoppingWindow(level());
  const float seconds = (window.to - window.from - BrakeRunOn(2)) / MetresPerSecond(2);
  EXPECT_GE(seconds, 8.0f) << "from " << window.from << " to " << window.to;
  // The stopping mark, where a careful driver aims, lies inside it.
  const float mark = content::StoppingMarkAt(level()) - content::kLocoHalfLength;
  EXPECT_GT(mark, window.from);
  EXPECT_LT(mark, window.to);
  const float board = content::StationBoardAt(level());
  EXPECT_LT(board, window.from) << "the board comes before the station";
}

TEST_P(StationApproach, ABrakePressWhileTheBrakeHintShowsStopsInsideTheWindow) {
  const content::StoppingWindow window = content::StationStoppingWindow(level());
  ASSERT_FALSE(level().hornZones.empty()) << "a brake hint before the station";
  for (const content::ZoneData& z : level().hornZones) {
    ASSERT_EQ(z.place.track, level().station.stop.track) << "brake hints only on the station's approach";
    // The locomotive's front meets the zone: the hint shows from then for its length, at any band.
    const float shows = z.place.at - z.size.x * 0.5f - content::kLocoHalfLength;
    EXPECT_GE(shows, window.from) << "a press as soon as it shows must already stop inside";
    for (int band = 1; band <= 4; ++band)
      EXPECT_LE(shows + AutoHorn::kHint * MetresPerSecond(band) + BrakeRunOn(band), window.to) << "band " << band;
  }
}

// The train stands at its start until the throttle moves (its followers get no speed before the first
// moving band), so the only place where "slide the throttle up" is true is where it stands.
TEST_P(StationApproach, TheThrottleHintOnlyWhereTheTrainStands) {
  const content::Track& track = *level().FindTrack(level().player.track);
  const Bounds standing = BoundsOnLine(track, level().player.start, kLocoBox);
  for (const content::ZoneData& z : level().hintZones)
    EXPECT_TRUE(z.place.track == level().player.track && Overlap(standing, BoundsOnLine(track, z.place.at, z.size)))
        << "a throttle hint at " << z.place.track << " " << z.place.at << " shows to a moving train";
}

TEST_P(StationApproach, ALeverHintComesBeforeEveryJunctionTheRouteTakes) {
  const std::vector<content::RouteLeg> legs = content::RouteLegs(level());
  const std::vector<content::ZoneData> zones = content::JunctionHintZones(level());
  std::size_t junctions = 0;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    if (!legs[i].throwJunction) continue;
    ASSERT_LT(junctions, zones.size());
    const content::ZoneData& z = zones[junctions++];
    const auto at = content::RouteDistance(legs, z.place.track, z.place.at);
    ASSERT_TRUE(at);
    // Shown before the points, long enough at the top band to reach the lever.
    const float lead = legs[i].offset - (*at - kZoneHalf - content::kLocoHalfLength);
    EXPECT_GT(lead, 1.5f * MetresPerSecond(4)) << "junction " << junctions;
    EXPECT_LT(lead, JunctionPopUp::kHint * MetresPerSecond(4) + 30.0f) << "shown so early it is gone at the points";
  }
  EXPECT_EQ(junctions, zones.size());
}

// Where the passengers board through the doors, a train standing anywhere in the window and let go
// creeps past the last of them and the level ends before it reaches the buffer stop.
TEST_P(StationApproach, DoorsBoardingFinishesBeforeTheBufferStop) {
  const LevelRow* row = FindLevel(GetParam());
  ASSERT_TRUE(row);
  if (row->boarding != Boarding::Doors) GTEST_SKIP() << "the passengers walk to the train";
  const content::Track& track = *level().FindTrack(level().station.stop.track);
  const content::StoppingWindow window = content::StationStoppingWindow(level());
  float last = 0;
  for (const content::PassengerPlace& p : level().station.passengers) {
    last = std::max(last, Nearest(track, p.to) - kDoorsHalf - kPassengerHalf);
  }
  EXPECT_LE(last + kCompletionDelay * MetresPerSecond(0), window.to);
}

INSTANTIATE_TEST_SUITE_P(Levels, StationApproach, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace

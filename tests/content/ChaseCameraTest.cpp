// The gameplay cameras on the real levels: the chase view shows the line ahead, rides junctions without a
// jump, ducks under tunnel roofs, and a crash stays in the picture until the game-over panel.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/Autopilot.h"
#include "content/ChaseCamera.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "driving/SplineController.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainManager.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace {
using content::ChaseCamera;

const content::GameplayLevels& Levels() {
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

// A level loaded after a persistent screen controller, as from the menu.
struct Level {
  engine::World w;
  const content::LevelData& data;
  const int train;
  explicit Level(int n) : data(*Levels().levels[static_cast<std::size_t>(n - 1)]), train(1 + n % 4) {
    ResetSharedState();
    w.SetBuildList(content::BuildList());
    w.BuildNow([&](engine::World& world) {
      engine::GameObject& o = world.CreateObject("GUIManager");
      auto& gui = o.AddComponent<GUIManager>();
      gui.SelectedTrain = train;
      content::SelectLevel(gui, n);
      world.DontDestroyOnLoad(o);
    });
    w.LoadSceneNow(content::kGameplayScene);
    w.Frame(test_support::kFrame);
  }
  ~Level() { ResetSharedState(); }

  splines::SplineFollower& Loco() {
    return *w.Find(content::TrainName(data.level, BoxFor(data.level, train)) + " Car0 Body")->GetComponent<SplineController>();
  }
  engine::Camera& Tagged(const char* tag) { return *w.FindWithTag(tag)->GetComponent<engine::Camera>(); }
  // The camera the window draws: the enabled one with the highest depth, the latest of equals.
  engine::Camera* Shown() {
    engine::Camera* shown = nullptr;
    for (engine::Camera* c : w.FindObjectsOfType<engine::Camera>())
      if (c->enabled() && (!shown || c->depth >= shown->depth)) shown = c;
    return shown;
  }
  MainStates State() { return GameManager::Instance()->mainstate; }
};

// Where `p` falls in a 16:9 view from `camera`: x and y in [-1, 1] on the screen, z metres in front.
glm::vec3 Projected(const engine::Camera& camera, glm::vec3 p) {
  const glm::vec3 local = glm::inverse(camera.transform().rotation()) * (p - camera.transform().position());
  const float t = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  return {local.x / (local.z * t * 16.0f / 9.0f), local.y / (local.z * t), local.z};
}
bool InView(const engine::Camera& camera, glm::vec3 p) {
  const glm::vec3 s = Projected(camera, p);
  return s.z > 0 && std::abs(s.x) < 1 && std::abs(s.y) < 1;
}

// The world point `ahead` metres down the level's route from route distance `from`, from the level file.
std::optional<glm::vec3> RoutePoint(const content::LevelData& level, float at) {
  for (const content::RouteLeg& leg : content::RouteLegs(level)) {
    const float length = std::abs(leg.exit - leg.entry);
    if (at < leg.offset || at > leg.offset + length) continue;
    const float d = leg.entry + (leg.exit >= leg.entry ? 1.0f : -1.0f) * (at - leg.offset);
    return content::TrackPosition(*level.FindTrack(leg.track), d);
  }
  return std::nullopt;
}

std::optional<float> RouteDistanceOf(const content::LevelData& level, splines::SplineFollower& f) {
  const std::string track = f.spline()->gameObject().name().substr(6);  // past "Track "
  return content::RouteDistance(content::RouteLegs(level), track, static_cast<float>(f.position()));
}

// Driven well over each level, the chase view shows the line 200 m ahead whenever it is the view on
// screen, and follows the train with no jump in place or aim, junctions and tunnels included.
TEST(ChaseCamera, ShowsTheLineAheadAndMovesWithoutJumps) {
  for (int n : {1, 4, 8, 10}) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    Level level(n);
    content::Autopilot pilot(level.data);
    engine::Camera& chase = level.Tagged("MainCamera");
    int checked = 0, ahead = 0, tracksSeen = 0, coveredFrames = 0;
    const splines::Spline* lastTrack = nullptr;
    glm::vec3 lastEye = chase.transform().position(), lastLoco = level.Loco().transform().position();
    glm::vec3 lastAim = chase.transform().forward();
    float worstJump = 0, worstTurn = 0;
    for (int frame = 0; frame < 60 * 200 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
      pilot.Act(level.w);
      level.w.Frame(test_support::kFrame);
      splines::SplineFollower& loco = level.Loco();
      const glm::vec3 eye = chase.transform().position(), locoAt = loco.transform().position();
      if (frame > 0) {
        worstJump = std::max(worstJump, glm::length(eye - lastEye) - glm::length(locoAt - lastLoco));
        worstTurn = std::max(worstTurn, glm::degrees(std::acos(std::min(1.0f, glm::dot(lastAim, chase.transform().forward())))));
      }
      lastEye = eye;
      lastLoco = locoAt;
      lastAim = chase.transform().forward();
      if (loco.spline() != lastTrack) ++tracksSeen;
      lastTrack = loco.spline();
      coveredFrames += chase.GetComponent<ChaseCamera>()->underCover();
      if (level.Shown() != &chase) continue;
      const auto at = RouteDistanceOf(level.data, loco);
      if (!at) continue;
      const auto target = RoutePoint(level.data, *at + 200.0f);
      if (!target) continue;
      ++checked;
      ahead += InView(chase, *target);
      EXPECT_TRUE(InView(chase, locoAt + glm::vec3(0, 2, 0))) << "the locomotive in the picture, frame " << frame;
    }
    ASSERT_EQ(pilot.phase(), content::Autopilot::Phase::AtStation);
    EXPECT_GT(checked, 60 * 30);
    EXPECT_EQ(ahead, checked) << "the line 200 m ahead out of the picture in " << checked - ahead << " frames";
    EXPECT_LT(worstJump, 1.0f) << "metres the camera moved in a frame beyond what the train did";
    EXPECT_LT(worstTurn, 2.0f) << "degrees the view turned in a frame";
    EXPECT_EQ(tracksSeen, static_cast<int>(level.data.player.route.size())) << "over every junction of the route";
    EXPECT_EQ(coveredFrames > 0, !level.data.tunnels.empty());
  }
}

// Inside a bore the chase view comes down close behind the locomotive, between the car roofs and the
// bore's roof and between its walls.
TEST(ChaseCamera, StaysInsideTheBoreInATunnel) {
  Level level(4);
  const content::TunnelData& tunnel = level.data.tunnels.front();
  content::Autopilot pilot(level.data);
  engine::Camera& chase = level.Tagged("MainCamera");
  const glm::vec3 a = tunnel.from.position, b = tunnel.to.position;
  const glm::vec3 along = glm::normalize(b - a);
  int inside = 0;
  for (int frame = 0; frame < 60 * 200 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
    pilot.Act(level.w);
    level.w.Frame(test_support::kFrame);
    const glm::vec3 eye = chase.transform().position();
    const float s = glm::dot(eye - a, along);
    if (s < 2.0f || s > glm::length(b - a) - 2.0f) continue;  // past the mouths
    ++inside;
    const glm::vec3 off = eye - a - along * s;
    EXPECT_TRUE(off.y > 5.0f && off.y < 8.0f) << "over the cars, under the 8.4 m roof: " << off.y << ", frame " << frame;
    EXPECT_LT(glm::length(glm::vec2(off.x, off.z)), tunnel.width * 0.55f * 0.5f - 1.0f) << "between the walls, frame " << frame;
    EXPECT_LT(glm::length(eye - level.Loco().transform().position()), 16.0f) << "close behind the train";
  }
  EXPECT_GT(inside, 60);
}

// Driven flat out, each level ends on something; from the contact to the game-over panel the explosion
// plays and is in front of the camera on screen, and the panel comes half a second later.
TEST(ChaseCamera, HoldsTheCrashInViewUntilTheGameOverPanel) {
  for (int n : {1, 3, 4, 8}) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    Level level(n);
    auto& throttle = *level.w.Find(content::kHudName)->transform().Find(content::kThrottleName)->gameObject().GetComponent<engine::Slider>();
    int frames = 0, shownFrames = 0;
    for (int frame = 0; frame < 60 * 240 && level.State() != MainStates::GAMEOVER; ++frame) {
      if (frame == 60 * 9) level.w.input().DragSlider(throttle, 5.0f);
      level.w.Frame(test_support::kFrame);
      // The views not on screen turn onto the crash in the same frame, so a switch shows it too.
      const bool mainSees = level.w.FindWithTag("MainCamera")->GetComponent<ChaseCamera>()->showingCrash();
      for (const char* tag : {"Sidecam", "Topcam"})
        ASSERT_EQ(level.w.FindWithTag(tag)->GetComponent<ChaseCamera>()->showingCrash(), mainSees)
            << tag << ", frame " << frame;
      engine::GameObject* blast = level.w.Find("Blast(Clone)");
      if (!blast || level.State() == MainStates::GAMEOVER) continue;
      ++frames;
      const auto* fire = blast->GetComponent<engine::ParticleSystem>();
      ASSERT_TRUE(fire && fire->isPlaying());
      engine::Camera& shown = *level.Shown();
      const glm::vec3 s = Projected(shown, blast->transform().position() + glm::vec3(0, 1, 0));
      EXPECT_TRUE(s.z > 0 && s.z < 80 && std::abs(s.x) < 0.9f && std::abs(s.y) < 0.9f)
          << "frame " << frame << ": " << s.x << ", " << s.y << " at " << s.z << " m";
      shownFrames += shown.GetComponent<ChaseCamera>()->showingCrash();
    }
    EXPECT_EQ(level.State(), MainStates::GAMEOVER);
    EXPECT_NEAR(frames, 30, 1) << "half a second at 60 frames a second";
    EXPECT_GE(shownFrames, frames - 1) << "the chase view turns onto the crash";
  }
}

}  // namespace

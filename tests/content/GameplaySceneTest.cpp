// The gameplay scene from the real level files: every level and train builds and starts as the bootstrap
// says, and the autopilot drives a level to its station stop through the widgets.
#include <gtest/gtest.h>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "driving/SplineController.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainManager.h"
#include "platform/engine/UI.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace {
using content::GameplayLevels;

// Any object by name, active or not.
engine::GameObject* Named(engine::World& w, const std::string& name) {
  for (const auto& o : w.allObjects())
    if (o->name() == name) return o.get();
  return nullptr;
}

const GameplayLevels& Levels() {
  static const GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

class GameplayScene : public test_support::WorldTest {
 protected:
  GameplayScene() { ResetSharedState(); }
  ~GameplayScene() override { ResetSharedState(); }

  void Start(int level, int train) {
    Build([&](engine::World& w) { content::BuildGameplayScene(w, Levels(), {level, train}); });
  }
  TrainManager* Driver(int level) {
    for (int box = 1; box <= 4; ++box)
      if (auto* o = world.Find(content::TrainName(level, box)); o && o->activeInHierarchy()) return o->GetComponent<TrainManager>();
    return nullptr;
  }
};

TEST_F(GameplayScene, EveryLevelAndTrainStartsOnItsOwnLayout) {
  ASSERT_TRUE(Levels().errors.empty()) << Levels().errors.front();
  for (int level = 1; level <= content::kLevelCount; ++level)
    for (int train = 1; train <= 4; ++train) {
      SCOPED_TRACE(testing::Message() << "level " << level << " train " << train);
      engine::World w;
      ResetSharedState();
      w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {level, train}); });
      w.Frame(test_support::kFrame);
      for (int n = 1; n <= content::kLevelCount; ++n)
        EXPECT_EQ(Named(w, content::LayoutName(n))->activeInHierarchy(), n == level) << "layout " << n;
      const int box = LevelManager::BoxFor(level, train);
      for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Named(w, content::TrainName(level, k))->activeInHierarchy(), k == box) << "box " << k;
      if (level <= 9) EXPECT_EQ(GameManager::Instance()->mainstate, MainStates::GAME);
      EXPECT_EQ(w.FindObjectsOfType<TrainManager>().size(), 1u);
    }
}

TEST_F(GameplayScene, AutopilotDrivesLevelOneToTheStationStop) {
  Start(1, 1);
  const content::LevelData& level = *Levels().levels[0];
  content::Autopilot pilot(level);
  for (int frame = 0; frame < 60 * 180 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
    pilot.Act(world);
    Step();
  }
  ASSERT_EQ(pilot.phase(), content::Autopilot::Phase::AtStation);
  StepSeconds(3);  // standing with the brake held
  pilot.Act(world);
  EXPECT_NEAR(pilot.routeDistance(), pilot.stationDistance(), 2.0f);
  EXPECT_LT(SplineController::staticspeed, 0.001f);
}

// Every level, driven well, ends at its station with the whole train on the route's last track.
TEST_F(GameplayScene, AutopilotReachesEveryStation) {
  for (int n = 1; n <= content::kLevelCount; ++n) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    engine::World w;
    ResetSharedState();
    w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {n, 2}); });
    const content::LevelData& level = *Levels().levels[static_cast<std::size_t>(n - 1)];
    content::Autopilot pilot(level);
    std::vector<std::string> visited;  // tracks under the last car's back axle, which follows every car
    int frame = 0;
    for (; frame < 60 * 300 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
      pilot.Act(w);
      w.Frame(test_support::kFrame);
      if (auto* driver = w.FindObjectOfType<TrainManager>(); driver && !driver->Cars.empty())
        if (auto* s = driver->Cars.back()->BackAxis->spline()) {
          const std::string name = s->gameObject().name().substr(6);  // past "Track "
          if (visited.empty() || visited.back() != name) visited.push_back(name);
        }
    }
    EXPECT_EQ(visited, level.player.route);
    ASSERT_EQ(pilot.phase(), content::Autopilot::Phase::AtStation);
    std::printf("level %d: %.0f s\n", n, frame / 60.0);
    for (int i = 0; i < 120; ++i) w.Frame(test_support::kFrame);
    TrainManager* driver = w.FindObjectOfType<TrainManager>();
    for (const auto& car : driver->Cars)
      for (const SplineController* f : {car->Waggon.get(), car->FrontAxis.get(), car->BackAxis.get()})
        EXPECT_EQ(f->spline()->gameObject().name(), content::TrackObjectName(level.player.route.back())) << f->gameObject().name();
  }
}
}  // namespace

// The gameplay scene from the real level files: every level and train builds and starts as the bootstrap
// says, and the autopilot drives a level to its station stop through the widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "content/Terrain.h"
#include "driving/AutoTrainMove.h"
#include "driving/SplineController.h"
#include "platform/engine/Physics.h"
#include "platform/splines/Spline.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainManager.h"
#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "screens/GameOverReason.h"
#include "support/WorldFixture.h"
#include "station/levelCompleteTrigger.h"
#include "trackside/CraneMovement.h"
#include "trackside/GameOverTrigger.h"
#include "trackside/TrafficLight.h"
#include "trackside/TrafficLightRealistic.h"
#include "trackside/TrafficSignalGreen.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Render.h"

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
  for (int level = 1; level <= LevelCount(); ++level)
    for (int train = 1; train <= 4; ++train) {
      SCOPED_TRACE(testing::Message() << "level " << level << " train " << train);
      engine::World w;
      ResetSharedState();
      w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {level, train}); });
      w.Frame(test_support::kFrame);
      for (int n = 1; n <= LevelCount(); ++n)
        EXPECT_EQ(Named(w, content::LayoutName(n))->activeInHierarchy(), n == level) << "layout " << n;
      const int box = BoxFor(level, train);
      for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Named(w, content::TrainName(level, k))->activeInHierarchy(), k == box) << "box " << k;
      EXPECT_EQ(GameManager::Instance()->mainstate, MainStates::GAME);
      EXPECT_EQ(w.FindObjectsOfType<TrainManager>().size(), 1u);
    }
}

// Loaded from the build list after the menu, the scene takes the level and train from the persistent
// screen controller.
TEST(GameplaySceneLoad, TakesTheChoiceOfThePersistentScreenController) {
  ResetSharedState();
  engine::World w;
  w.SetBuildList(content::BuildList());
  w.BuildNow([](engine::World& world) {
    engine::GameObject& o = world.CreateObject("GUIManager");
    auto& gui = o.AddComponent<GUIManager>();
    gui.SelectedTrain = 4;
    content::SelectLevel(gui, 8);
    world.DontDestroyOnLoad(o);
  });
  w.LoadSceneNow(content::kGameplayScene);
  w.Frame(test_support::kFrame);
  EXPECT_EQ(w.sceneName(), "Level1");
  EXPECT_EQ(w.FindObjectsOfType<GUIManager>(true).size(), 1u) << "no stand-in beside the persistent one";
  EXPECT_TRUE(Named(w, content::LayoutName(8))->activeInHierarchy());
  EXPECT_TRUE(Named(w, content::TrainName(8, 4))->activeInHierarchy());
  EXPECT_FALSE(Named(w, content::LayoutName(10))->activeInHierarchy());
  ResetSharedState();
}

// The looks must not touch the game: a collider, tag or behaviour on one would change how a level plays.
TEST_F(GameplayScene, LooksAreMeshesOnlyWithoutTagsOrColliders) {
  Start(1, 1);
  int parts = 0;
  for (const auto& o : world.allObjects()) {
    if (o->name() != "Model" && o->name() != "Part") continue;
    SCOPED_TRACE(o->name() + " under " + (o->transform().parent() ? o->transform().parent()->gameObject().name() : ""));
    EXPECT_EQ(o->tag(), "Untagged");
    for (const auto& c : o->components()) EXPECT_NE(dynamic_cast<engine::MeshRenderer*>(c.get()), nullptr);
    parts += o->name() == "Part";
  }
  EXPECT_GT(parts, 0);
}

// Nothing draws in the runner, so the ground waits for a renderer; when one asks, every piece is there, the
// same piece each time, and the pieces are exactly what the terrain makes.
class GroundOfLevel : public GameplayScene, public ::testing::WithParamInterface<int> {};
TEST_P(GroundOfLevel, IsMadeWhenFirstDrawn) {
  const int level = GetParam();
  Start(level, 1);
  std::vector<engine::MeshRenderer*> ground;
  for (const auto& o : world.allObjects())
    if (o->name() == "Ground") ground.push_back(o->GetComponent<engine::MeshRenderer>());
  const content::LevelData& data = *Levels().Find(level);
  const auto made = content::Terrain(data, content::LookOf(data.theme)).Meshes();
  ASSERT_EQ(ground.size(), made.size());
  for (engine::MeshRenderer* r : ground) EXPECT_EQ(r->mesh, nullptr);
  for (std::size_t k = 0; k < ground.size(); ++k) {
    const engine::MeshDataRef first = ground[k]->Mesh();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ground[k]->Mesh(), first);
    EXPECT_EQ(first->positions, made[k]->positions);
    EXPECT_EQ(first->colors, made[k]->colors);
  }
}
INSTANTIATE_TEST_SUITE_P(Levels, GroundOfLevel, ::testing::Values(1, 6, 10));

// A far piece has a fraction of the fine one's triangles, over the same ground, and its edge is cut at the
// same points as the fine piece's, so a fine piece beside a far one (or two far ones) leaves no crack. The
// last row and column of pieces are cut short where the grid ends.
class FarGroundOfLevel : public ::testing::TestWithParam<int> {};
TEST_P(FarGroundOfLevel, MeetsEveryNeighbourWithoutACrack) {
  const content::LevelData& data = *Levels().Find(GetParam());
  const content::Terrain terrain(data, content::LookOf(data.theme));
  const std::vector<float> heights = terrain.GridHeights();
  using Edge = std::pair<std::array<float, 3>, std::array<float, 3>>;
  // The triangle sides lying along the piece's bounding edges, each from its lesser end.
  auto rim = [](const engine::MeshData& m) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    std::set<Edge> edges;
    for (std::size_t t = 0; t < m.positions.size(); t += 3)
      for (std::size_t e = 0; e < 3; ++e) {
        const glm::vec3 a = m.positions[t + e], b = m.positions[t + (e + 1) % 3];
        const bool alongX = a.z == b.z && (a.z == lo.z || a.z == hi.z);
        const bool alongZ = a.x == b.x && (a.x == lo.x || a.x == hi.x);
        if (!alongX && !alongZ) continue;
        std::array<float, 3> p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
        if (q < p) std::swap(p, q);
        edges.insert({p, q});
      }
    return edges;
  };
  std::size_t fine = 0, far = 0;
  for (int k = 0, n = terrain.PieceCount(); k < n; ++k) {
    const engine::MeshDataRef a = terrain.PieceMesh(heights, k), b = terrain.FarPieceMesh(heights, k);
    ASSERT_EQ(b->positions.size(), b->colors.size());
    ASSERT_FALSE(b->positions.empty()) << "piece " << k;
    for (std::size_t t = 0; t < b->positions.size(); t += 3) {
      const glm::vec3 up = glm::cross(b->positions[t + 1] - b->positions[t], b->positions[t + 2] - b->positions[t]);
      ASSERT_GT(up.y, 0.0f) << "piece " << k << " has a triangle facing down or flat in plan";
    }
    EXPECT_EQ(rim(*a), rim(*b)) << "piece " << k;
    fine += a->positions.size();
    far += b->positions.size();
  }
  EXPECT_LT(far * 3, fine) << "the far ground is hardly coarser";
}
INSTANTIATE_TEST_SUITE_P(Levels, FarGroundOfLevel, ::testing::Values(1, 5, 9));

// The props' shapes wait for a renderer as the ground does; every piece the plan made an object for then
// has something in it (a piece coming out other than its plan asserts), the same shapes each time asked.
class PropsOfLevel : public GameplayScene, public ::testing::WithParamInterface<int> {};
TEST_P(PropsOfLevel, AreMadeWhenFirstDrawn) {
  Start(GetParam(), 1);
  std::vector<engine::MeshRenderer*> props;
  for (const auto& o : world.allObjects())
    if (o->name() == "Scenery" || o->name() == "Windows") props.push_back(o->GetComponent<engine::MeshRenderer>());
  ASSERT_FALSE(props.empty());
  for (engine::MeshRenderer* r : props) EXPECT_EQ(r->mesh, nullptr);
  for (engine::MeshRenderer* r : props) {
    const engine::MeshDataRef first = r->Mesh();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->positions.empty());
    EXPECT_EQ(first->positions.size(), first->colors.size());
    EXPECT_EQ(r->Mesh(), first);
  }
}
INSTANTIATE_TEST_SUITE_P(Levels, PropsOfLevel, ::testing::Range(1, 11));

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

// A level played until it ends (complete or game over) or for `seconds`, with every track-side and
// station component live.
struct Play {
  std::vector<std::string> visited;  // tracks under the last car's back axle, which follows every car
  std::vector<std::string> touched;  // crash triggers the front of the train met
  CrashCause firstTouched = CrashCause::None;  // what the first of them stands for
  CrashCause cause = CrashCause::None;         // what the game-over panel was told at the end
  bool waited = false;
  bool arrived = false;
  double seconds = 0;      // to the station stop, or to the end
  MainStates end = MainStates::GAME;
  std::int32_t coins = 0, gems = 0;  // what the level added to the saved totals
  std::int32_t boarded = 0;          // the station's arrival count at the end
  std::int32_t nextLevelKey = -1;    // the value under the next level's key, -1 when absent
  // What the track side did on the way.
  int crossingsStarted = 0, crossingsStopped = 0;  // stopped: back at rest with its lamps green
  int cranesSwung = 0;
  int trapsMoving = 0;           // traps that animate from the start, seen playing
  int lampsLit = 0;              // traffic-light lamps seen lit
  bool lightsCycled = true;      // every cycling light seen showing yellow at some time
  bool hornHint = false, throttleHint = false;
  float darkest = 1;             // the sun's lowest intensity
  float sunAtEnd = 0;
  bool stationView = false;      // the level's station camera shown at the end
};

constexpr std::int32_t kCoinsBefore = 250, kGemsBefore = 7;

Play PlayLevel(int n, int train, bool autopilot, double seconds = 300) {
  engine::World w;
  ResetSharedState();
  w.prefs().SetInt("totalscore", kCoinsBefore);
  w.prefs().SetInt("totalgems", kGemsBefore);
  // Loaded from the build list after a persistent screen controller, as from the menu: completing a level
  // opens the next only in the gameplay scene.
  w.SetBuildList(content::BuildList());
  w.BuildNow([&](engine::World& world) {
    engine::GameObject& o = world.CreateObject("GUIManager");
    auto& gui = o.AddComponent<GUIManager>();
    gui.SelectedTrain = train;
    content::SelectLevel(gui, n);
    world.DontDestroyOnLoad(o);
  });
  w.LoadSceneNow(content::kGameplayScene);
  const content::LevelData& level = *Levels().levels[static_cast<std::size_t>(n - 1)];
  content::Autopilot pilot(level);
  Play play;
  auto state = [] { return GameManager::Instance()->mainstate; };
  struct Crossing { AutoTrainMove* mover; TrafficSignalGreen* stop; bool started = false; };
  std::vector<Crossing> crossings;
  std::vector<std::pair<engine::Animator*, bool>> cranes;
  std::vector<std::pair<engine::Animation*, bool>> traps;
  std::vector<std::pair<engine::Light*, bool>> lamps;
  std::vector<std::pair<engine::Light*, bool>> yellows;  // of the cycling lights
  // The bootstrap shows the chosen layout in the first frame; its parts are gathered after it.
  auto gather = [&] {
    engine::Transform& layout = Named(w, content::LayoutName(n))->transform();
    for (const content::CrossingData& c : level.crossings)
      crossings.push_back({layout.Find(c.id)->gameObject().GetComponent<AutoTrainMove>(),
                           layout.Find(c.id + " GreenSignal")->gameObject().GetComponent<TrafficSignalGreen>()});
    for (CraneMovement* crane : w.FindObjectsOfType<CraneMovement>())
      cranes.emplace_back(crane->MovePart->GetComponent<engine::Animator>(), false);
    for (const content::ObstacleData& o : level.obstacles)
      if (!o.trap.empty() && o.trap != "DT_06")
        traps.emplace_back(layout.Find(o.id)->gameObject().GetComponent<engine::Animation>(), false);
    for (TrafficLight* l : w.FindObjectsOfType<TrafficLight>())
      for (engine::Light* lamp : {l->Red.get(), l->Green.get(), l->Yellow.get()}) lamps.emplace_back(lamp, false);
    for (TrafficLightRealistic* l : w.FindObjectsOfType<TrafficLightRealistic>()) {
      for (engine::Light* lamp : {l->Red.get(), l->Green.get(), l->Yellow.get()}) lamps.emplace_back(lamp, false);
      yellows.emplace_back(l->Yellow.get(), false);
    }
  };
  engine::GameObject& hornHint = *Named(w, "ApplyBrakeHint");
  engine::GameObject& throttleHint = *Named(w, "HoldSliderHint");
  engine::Light& sun = *w.Find("Sun")->GetComponent<engine::Light>();
  bool gathered = false;
  auto look = [&] {
    if (!gathered) gather();
    gathered = true;
    for (Crossing& c : crossings) c.started |= c.mover->enabled();
    for (auto& [animator, seen] : cranes) seen |= animator->enabled();
    for (auto& [animation, seen] : traps) seen |= animation->isPlaying();
    for (auto& [lamp, seen] : lamps) seen |= lamp->enabled();
    for (auto& [lamp, seen] : yellows) seen |= lamp->enabled();
    play.hornHint |= hornHint.activeSelf();
    play.throttleHint |= throttleHint.activeSelf();
    play.darkest = std::min(play.darkest, sun.intensity);
  };
  int frame = 0;
  for (; frame < 60 * seconds && state() != MainStates::LEVELCOMPLETE && state() != MainStates::GAMEOVER; ++frame) {
    if (autopilot) pilot.Act(w);
    else if (frame == 60 * 9) w.input().DragSlider(*Named(w, content::kThrottleName)->GetComponent<engine::Slider>(), 5.0f);
    w.Frame(test_support::kFrame);
    if (!play.arrived && pilot.phase() == content::Autopilot::Phase::AtStation) {
      play.arrived = true;
      play.seconds = frame / 60.0;
    }
    play.waited |= pilot.phase() == content::Autopilot::Phase::Waiting;
    look();
    TrainManager* driver = w.FindObjectOfType<TrainManager>();
    if (!driver || driver->Cars.empty() || !driver->Cars.back()->BackAxis->spline()) continue;
    const std::string name = driver->Cars.back()->BackAxis->spline()->gameObject().name().substr(6);  // past "Track "
    if (play.visited.empty() || play.visited.back() != name) play.visited.push_back(name);
    const engine::Aabb& bounds = driver->Cars.front()->Waggon->GetComponent<engine::Collider>()->worldBounds();
    for (GameOverTrigger* crash : w.FindObjectsOfType<GameOverTrigger>())
      if (bounds.Overlaps(crash->GetComponent<engine::Collider>()->worldBounds()) &&
          std::find(play.touched.begin(), play.touched.end(), crash->gameObject().name()) == play.touched.end())
      {
        if (play.touched.empty()) play.firstTouched = crash->what;
        play.touched.push_back(crash->gameObject().name());
      }
  }
  if (!play.arrived) play.seconds = frame / 60.0;
  // A little longer, so a second completion or a late arrival would show.
  for (int k = 0; k < 60 * 5; ++k) {
    w.Frame(test_support::kFrame);
    look();
  }
  play.end = state();
  play.cause = GameOverTrigger::cause;
  for (const Crossing& c : crossings) {
    play.crossingsStarted += c.started;
    play.crossingsStopped +=
        c.started && !c.mover->enabled() && c.stop->Green->activeSelf() && !c.stop->Red->activeSelf();
  }
  for (const auto& [animator, seen] : cranes) play.cranesSwung += seen;
  for (const auto& [animation, seen] : traps) play.trapsMoving += seen;
  for (const auto& [lamp, seen] : lamps) play.lampsLit += seen;
  for (const auto& [lamp, seen] : yellows) play.lightsCycled &= seen;
  play.sunAtEnd = sun.intensity;
  play.stationView = Named(w, content::LayoutName(n))->transform().Find("StationCamera")->gameObject().activeSelf();
  play.coins = w.prefs().GetInt("totalscore", 0) - kCoinsBefore;
  play.gems = w.prefs().GetInt("totalgems", 0) - kGemsBefore;
  play.boarded = levelCompleteTrigger::counter;
  if (n <= 8) play.nextLevelKey = w.prefs().GetInt("levellocked" + std::to_string(n + 1), -1);
  return play;
}

// Every level, driven well, ends at its station over its route, touching nothing that ends a level; six
// passengers board, the reward is paid once and the next level opens.
TEST_F(GameplayScene, AutopilotCompletesEveryLevel) {
  for (int n = 1; n <= LevelCount(); ++n) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    const Play play = PlayLevel(n, 1 + n % 4, true);
    std::printf("level %2d: %3.0f s%s\n", n, play.seconds, play.waited ? ", waited at a crossing" : "");
    EXPECT_TRUE(play.arrived);
    EXPECT_EQ(play.visited, Levels().levels[static_cast<std::size_t>(n - 1)]->player.route);
    EXPECT_TRUE(play.touched.empty()) << play.touched.front();
    EXPECT_LE(play.seconds, 8 + 180) << "three minutes of driving after the departure";
    EXPECT_EQ(play.end, MainStates::LEVELCOMPLETE);
    EXPECT_EQ(play.boarded, 6);
    EXPECT_EQ(play.coins, 1500);
    EXPECT_EQ(play.gems, 50);
    // Levels 9 and 10 open nothing: level 10 has no lock.
    if (n <= 8) {
      EXPECT_EQ(play.nextLevelKey, n + 1);
    }
    const content::LevelData& level = *Levels().levels[static_cast<std::size_t>(n - 1)];
    const int crossings = static_cast<int>(level.crossings.size());
    EXPECT_EQ(play.crossingsStarted, crossings);
    EXPECT_EQ(play.crossingsStopped, crossings);
    EXPECT_EQ(play.cranesSwung, static_cast<int>(level.cranes.size()));
    const auto animatedFromStart = [](const content::ObstacleData& o) { return !o.trap.empty() && o.trap != "DT_06"; };
    EXPECT_EQ(play.trapsMoving, std::count_if(level.obstacles.begin(), level.obstacles.end(), animatedFromStart));
    EXPECT_EQ(play.lampsLit, 3 * static_cast<int>(level.trafficLights.size()));
    EXPECT_TRUE(play.lightsCycled);
    EXPECT_EQ(play.hornHint, !level.hornZones.empty());
    EXPECT_EQ(play.throttleHint, !level.hintZones.empty());
    const float sun = content::LookOf(level.theme).sunIntensity;  // each place has its own light
    if (level.tunnels.empty()) {
      EXPECT_FLOAT_EQ(play.darkest, sun);
    } else {
      EXPECT_LT(play.darkest, 0.4f) << "the tunnel darkens";
    }
    EXPECT_NEAR(play.sunAtEnd, sun, 1e-3f) << "bright again out of the tunnel";
    // The levels whose station walks its passengers show the station from its own camera.
    EXPECT_EQ(play.stationView, n <= 3 || n == 8 || n == 9);
    std::printf("  sun %.2f at its darkest, %.2f at the end\n", play.darkest, play.sunAtEnd);
  }
}

// Every level can be failed: flat out with no lever and no brake, the train meets something and the level
// ends in game over.
TEST_F(GameplayScene, FlatOutEveryLevelEndsOnAnObstacle) {
  for (int n = 1; n <= LevelCount(); ++n) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    const Play play = PlayLevel(n, 1, false, 240);
    ASSERT_FALSE(play.touched.empty());
    EXPECT_EQ(play.end, MainStates::GAMEOVER);
    EXPECT_EQ(play.coins, 0);
    EXPECT_NE(play.cause, CrashCause::None);
    EXPECT_EQ(play.cause, play.firstTouched) << "the panel names what was hit first";
    if (play.touched.front().starts_with("bufferstop")) {
      EXPECT_EQ(play.cause, CrashCause::BufferStop);
    }
    std::printf("level %2d: flat out meets %s: \"%s\"\n", n, play.touched.front().c_str(),
                GameOverReason::Words(play.cause).c_str());
  }
}
}  // namespace

namespace {
// A test recorder for the doors' trigger: every tag that enters it.
class EntryRecorder : public engine::Component {
 public:
  std::vector<std::string> tags;
  void OnTriggerEnter(engine::Collider& other) override { tags.push_back(other.gameObject().tag()); }
};

// In a level without a station walk the six waiting passengers meet the doors once each as the train
// comes in, and no more while it stands.
TEST(Doors, EachWaitingPassengerBoardsOnce) {
  engine::World w;
  ResetSharedState();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {4, 1}); });
  const int box = BoxFor(4, 1);
  auto& doors = Named(w, content::TrainName(4, box) + " Doors")->AddComponent<EntryRecorder>();
  content::Autopilot pilot(*Levels().levels[3]);
  for (int frame = 0; frame < 60 * 300 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
    pilot.Act(w);
    w.Frame(test_support::kFrame);
  }
  for (int frame = 0; frame < 60 * 5; ++frame) w.Frame(test_support::kFrame);
  std::vector<std::string> passengers;
  for (const std::string& t : doors.tags)
    if (t.rfind("pass", 0) == 0) passengers.push_back(t);
  std::sort(passengers.begin(), passengers.end());
  EXPECT_EQ(passengers, (std::vector<std::string>{"pass1", "pass2", "pass3", "pass4", "pass5", "pass6"}));
}

// A broken file leaves its level empty, with placeholder boxes, and names the problem in the log.
TEST(BrokenLevel, IsLeftEmptyAndReported) {
  const auto dir = std::filesystem::temp_directory_path() / "sa-broken-level";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(content::LevelsFolder(), dir);
  {
    std::ofstream out(dir / "level05.json", std::ios::trunc);
    out << R"({"format": 1, "level": 5, "tracks": [{"id": "main", "points": [[0, 0, 0]]}]})";
  }
  const GameplayLevels levels = content::LoadLevels(dir);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(levels.levels[4]);
  ASSERT_FALSE(levels.errors.empty());
  EXPECT_EQ(levels.errors.front(), "level05.json: /tracks/0/points: a track needs at least two points");

  engine::World w;
  ResetSharedState();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {5, 1}); });
  w.Frame(test_support::kFrame);
  EXPECT_TRUE(w.LogContains(levels.errors.front()));
  EXPECT_EQ(w.FindObjectsOfType<splines::Spline>().size(), 0u) << "no track at all in the chosen level";
  EXPECT_EQ(Named(w, content::LayoutName(5))->transform().childCount(), 4 * 4) << "only placeholder boxes";
}

// A menu that has chosen level 8, then the gameplay scene, its levels read from `dir` in the background.
void MenuChoosingLevel8ThenGameplay(engine::World& w, const std::filesystem::path& dir) {
  w.SetBuildList({{"Menu",
                   [](engine::World& world) {
                     auto& gui = world.CreateObject("GUIManager").AddComponent<GUIManager>();
                     content::SelectLevel(gui, 8);
                     world.DontDestroyOnLoad(gui.gameObject());
                   }},
                  {"Level1", {}, [dir] { return content::PrepareGameplayScene(dir); }}});
}

// Loaded in the background, the scene reads only the chosen level's file: another level's broken file is
// never read, and the chosen one's stops the load and the menu stays.
TEST(BrokenLevel, InABackgroundLoadIsReportedAtItsStep) {
  struct Case {
    const char* file;
    bool loads;
  };
  for (const Case c : {Case{"level05.json", true}, Case{"level08.json", false}}) {
    SCOPED_TRACE(c.file);
    const auto dir = std::filesystem::temp_directory_path() / "sa-broken-level-staged";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(content::LevelsFolder(), dir);
    std::ofstream(dir / c.file, std::ios::trunc) << "{";
    ResetSharedState();
    engine::World w;
    MenuChoosingLevel8ThenGameplay(w, dir);
    w.LoadSceneNow(0);
    auto load = w.LoadSceneAsync(1);
    auto logged = [&] {
      for (const std::string& line : w.logLines())
        if (line.rfind(std::string(c.file) + ": ", 0) == 0) return true;
      return false;
    };
    for (int frame = 0; frame < 12 && !load->isDone && load->error.empty(); ++frame) w.Frame(test_support::kFrame);
    EXPECT_EQ(logged(), !c.loads);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(load->isDone, c.loads);
    if (c.loads) {
      w.Frame(test_support::kFrame);
      EXPECT_EQ(w.sceneName(), "Level1");
      EXPECT_TRUE(Named(w, content::LayoutName(8))->activeInHierarchy());
      EXPECT_EQ(Named(w, content::LayoutName(5))->transform().childCount(), 0) << "a level not chosen is not built";
    } else {
      EXPECT_EQ(w.sceneName(), "Menu");
      EXPECT_EQ(load->error.rfind("level08.json: ", 0), 0u) << load->error;
      EXPECT_TRUE(w.LogContains("LoadScene: \"Level1\" not loaded: " + load->error));
    }
    ResetSharedState();
  }
}

// Levels offered by whoever just read them are taken by the next load instead of the file, once, and only
// while the offer is held: a file broken after the offer loads the first time and stops the loads after.
TEST(OfferedLevels, AreTakenOnceAndOnlyWhileHeld) {
  const auto dir = std::filesystem::temp_directory_path() / "sa-offered-level-staged";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(content::LevelsFolder(), dir);
  auto offered = std::make_shared<content::GameplayLevels>(content::LoadLevel(dir, 8));
  ASSERT_TRUE(offered->Find(8));
  std::ofstream(dir / "level08.json", std::ios::trunc) << "{";
  auto load = [&] {
    ResetSharedState();
    engine::World w;
    MenuChoosingLevel8ThenGameplay(w, dir);
    w.LoadSceneNow(0);
    auto op = w.LoadSceneAsync(1);
    for (int frame = 0; frame < 12 && !op->isDone && op->error.empty(); ++frame) w.Frame(test_support::kFrame);
    const bool done = op->isDone;
    ResetSharedState();
    return done;
  };
  content::OfferReadLevels(dir, offered);
  EXPECT_TRUE(load()) << "the offer, not the broken file";
  EXPECT_FALSE(load()) << "an offer is taken once";
  content::OfferReadLevels(dir, offered);
  offered.reset();
  EXPECT_FALSE(load()) << "an offer nobody holds any more";
  std::filesystem::remove_all(dir);
}

// Level 3's crossing train meets a train driven flat out; the autopilot stops for it and goes on.
TEST(Crossing, TheAutopilotWaitsWhereFlatOutMeetsTheCrossingTrain) {
  EXPECT_EQ(PlayLevel(3, 1, false, 60).touched.at(0), "crossing1") << "the first thing met";
  const Play play = PlayLevel(3, 1, true);
  EXPECT_TRUE(play.waited);
  EXPECT_TRUE(play.touched.empty());
  EXPECT_TRUE(play.arrived);
}
}  // namespace

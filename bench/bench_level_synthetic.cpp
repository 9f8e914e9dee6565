// A whole level, every component live, stepped as the headless runner steps it (World::Frame(1/60)).
//
// The level: the bootstrap (LevelManager with its forty train boxes and a layout, GameManager, GUIManager,
// SoundManager, three cameras), a 3.9 km main loop with two junctions (metadata, lever, trigger) onto
// branches, the player's 10-car train running in the top band, two other 3-car trains running on loops of
// their own, the start switch and the slow-down zone, and the cab controls (throttle, brake button,
// junction lever on a HUD canvas). Reports simulated seconds per wall second (the aim is at least 5,000).
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <string>

#include "BenchTrack.h"
#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "driving/GameOver.h"
#include "driving/MDJunctionControl.h"
#include "driving/SplineController.h"
#include "driving/SplineController1.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainCarManager1.h"
#include "driving/TrainManager.h"
#include "driving/TrainManager1.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"

namespace {

using engine::GameObject;
using engine::World;

// The time step of each warm-up and measured frame, and the factor that turns a frame count into
// simulated seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Gives the collider back so that a caller can go on adjusting it, as the junction trigger does
// with its centre.
engine::Collider& AddBox(GameObject& o, glm::vec3 size, bool trigger) {
  auto& c = o.AddComponent<engine::Collider>();
  c.SetSize(size);
  c.SetTrigger(trigger);
  return c;
}

// Relies on MakeSpline creating the control points as the spline's children in point order, so
// child index and point index agree. The index must name an existing point, since the result is
// dereferenced unchecked. Extra parts for a point therefore go onto it as components, as the
// junctions do, and not in as new children of the spline ahead of it.
splines::ControlPoint& Point(splines::Spline& s, int index) {
  return *s.gameObject().transform().GetChild(index).gameObject().GetComponent<splines::ControlPoint>();
}

// Builds the scene and brings it up to speed in the constructor, so a benchmark's timed loop holds
// nothing but frames. The World owns the objects; the pointers beside it only refer into it.
struct Level {
  World world;
  TrainCarManager* front = nullptr;
  splines::Spline* main = nullptr;

  Level() {
    // The benchmark library may call a benchmark function several times with growing iteration
    // counts, each call building a new Level, so shared state left by an earlier one is cleared
    // before components exist.
    ResetSharedState();
    // Declared outside the build lambda because it is needed again after the first frame.
    engine::Slider* throttle = nullptr;
    world.BuildNow([&](World& w) {
      auto& gui = w.CreateObject("GUIManager").AddComponent<GUIManager>();
      gui.level1 = 1;
      gui.SelectedTrain = 1;
      gui.cam1 = true;
      w.CreateObject("GameManager").AddComponent<GameManager>();
      GameObject& soundObject = w.CreateObject("SoundManager");
      auto& sound = soundObject.AddComponent<SoundManager>();
      for (int i = 0; i < 6; ++i)
        sound.s1.emplace_back(&w.CreateObject("fx", &soundObject).AddComponent<engine::AudioSource>());
      sound.m1.emplace_back(&w.CreateObject("Music", &soundObject).AddComponent<engine::AudioSource>());
      for (const char* tag : {"MainCamera", "Sidecam", "Topcam"}) {
        GameObject& cam = w.CreateObject(tag);
        cam.SetTag(tag);
        cam.AddComponent<engine::Camera>();
      }

      // HUD and cab controls.
      GameObject& hud = w.CreateObject("HUD");
      hud.AddComponent<engine::Canvas>();
      GameObject& throttleObject = w.CreateObject("SpeedSlider", &hud);
      throttleObject.AddComponent<engine::RectTransform>().position = {500, -200};
      throttleObject.AddComponent<engine::Image>();
      throttle = &throttleObject.AddComponent<engine::Slider>();
      throttle->maxValue = 6.0f;
      GameObject& leverObject = w.CreateObject("JunctionLever", &hud);
      leverObject.AddComponent<engine::RectTransform>().position = {-500, -200};
      leverObject.AddComponent<engine::Image>();
      auto& lever = leverObject.AddComponent<engine::Slider>();
      lever.maxValue = 2.0f;
      lever.SetValue(1.0f);
      GameObject& brakeButton = w.CreateObject("BrakeButton", &hud);
      brakeButton.AddComponent<engine::RectTransform>().position = {300, -250};
      brakeButton.AddComponent<engine::Image>();
      // Its handlers are attached further down, once the GameOver component they call exists.
      auto& buttons = brakeButton.AddComponent<engine::Button>();

      // The layout of level 1 holds the track, the trains and the zones.
      GameObject& layout = w.CreateObject("M1Level1");
      // Points 0 to 14 lie 100 apart on the first straight, so an index there gives the distance:
      // oval[3], the start switch, is about 300 along, the junctions at 5 and 11 about 500 and
      // 1100, and oval[13], the slow zone, about 1300.
      const std::vector<glm::vec3> oval = bench_track::Oval({0, 0, 0});
      main = &bench_track::MakeSpline(w, "MainLine", oval, &layout);
      for (int j = 0; j < 2; ++j) {
        const int point = 5 + 6 * j;
        const glm::vec3 at0 = oval[static_cast<std::size_t>(point)];
        const glm::vec3 along = glm::normalize(oval[static_cast<std::size_t>(point) + 1] - at0);
        // The track direction turned a quarter turn in the horizontal plane. On this straight it
        // points away from the return straight, so the branches run outside the oval and away from
        // the other loops.
        const glm::vec3 aside(along.z, 0, -along.x);
        auto& branch = bench_track::MakeSpline(
            w, "Branch" + std::to_string(j), {at0, at0 + 200.0f * along + 80.0f * aside, at0 + 400.0f * along + 80.0f * aside},
            &layout);
        splines::ControlPoint& at = Point(*main, point);
        // The branch starts at the main line's own point, so the two joined points coincide.
        splines::Connection::Join({&at, &Point(branch, 0)});
        auto& junction = at.gameObject().AddComponent<MDJunctionControl>();
        junction.sliderturn = &lever;
        // The box is centred 25 along x from the control point, not on it.
        AddBox(at.gameObject(), {30, 10, 10}, true).SetCenter({25, 0, 0});
        if (j == 0) lever.onDragEnd.push_back(engine::Binding::To(junction, "DragExit"));
      }

      GameObject& player = w.CreateObject("PlayerTrain", &layout);
      player.AddComponent<engine::Rigidbody>().isKinematic = true;
      player.AddComponent<engine::Animator>();
      auto& driver = player.AddComponent<TrainManager>();
      driver.Spline = main;
      driver.SpeedSlider = throttle;
      // Bodies start at 150, 139 and so on down to 51; with the axles the train covers 47 to 154,
      // short of the switch at 300.
      auto cars = bench_track::MakeCars<TrainCarManager, SplineController>(w, player, 10, 150);
      front = cars.front();
      cars.front()->Waggon->gameObject().SetTag("Respawn");
      cars.front()->FrontAxis->gameObject().SetTag("MyTrain");
      cars.back()->BackAxis->gameObject().SetTag("MyTrain1");
      // Three of the train's 30 followers get colliders: the first body and the outermost axle at
      // each end.
      AddBox(cars.front()->Waggon->gameObject(), {10, 4, 3}, false);
      AddBox(cars.front()->FrontAxis->gameObject(), {1, 1, 1}, false);
      AddBox(cars.back()->BackAxis->gameObject(), {1, 1, 1}, false);

      GameObject& slowZone = w.CreateObject("SlowZone", &layout);
      slowZone.transform().SetPosition(oval[13]);
      auto& cab = slowZone.AddComponent<GameOver>();
      cab.SpeedSlider = throttle;
      slowZone.AddComponent<engine::AudioSource>();
      AddBox(slowZone, {4, 10, 10}, true);
      // Handlers are bound by string, so these must keep matching the names GameOver answers to.
      buttons.onPress.push_back(engine::Binding::To(cab, "Break"));
      buttons.onRelease.push_back(engine::Binding::To(cab, "NoBreak"));

      GameObject& switchObject = w.CreateObject("StartSwitch", &layout);
      switchObject.transform().SetPosition(oval[3]);
      switchObject.AddComponent<AutoTrainSttings>();
      AddBox(switchObject, {4, 10, 10}, true);

      // The loops' origins are 400 apart in z, about 382 across the turned straights. Each oval is
      // 300 wide, which leaves about 82 between neighbours.
      for (int k = 0; k < 2; ++k) {
        auto& line = bench_track::MakeSpline(w, "OtherLine" + std::to_string(k),
                                             bench_track::Oval({0, 0, 400.0f + 400.0f * k}), &layout);
        GameObject& other = w.CreateObject("OtherTrain" + std::to_string(k), &layout);
        other.AddComponent<engine::Rigidbody>().isKinematic = true;
        other.AddComponent<TrainManager1>().Spline1 = &line;
        auto otherCars = bench_track::MakeCars<TrainCarManager1, SplineController1>(w, other, 3, 100);
        otherCars.front()->Waggon->gameObject().SetTag("red");
        AddBox(otherCars.front()->Waggon->gameObject(), {10, 4, 3}, false);
      }

      // The bootstrap: forty train boxes of four objects each, and the layout.
      GameObject& level = w.CreateObject("LevelManager");
      auto& manager = level.AddComponent<LevelManager>();
      manager.M1Level1 = &layout;
      manager.Canvas = &hud;
      for (int n = 1; n <= 10; ++n)
        for (int b = 1; b <= 4; ++b) {
          // Each box is a parent with four inactive parts, 200 objects in all, of which the
          // manager is handed the 160 parts.
          GameObject& box = w.CreateObject("L" + std::to_string(n) + "trainbox" + std::to_string(b));
          for (int i = 0; i < 4; ++i) {
            GameObject& o = w.CreateObject("part" + std::to_string(i), &box);
            o.SetActive(false);
            manager.Box(n, b).emplace_back(&o);
          }
        }
    });
    // Components start in this frame, so the throttle is moved only afterwards.
    world.Frame(kFrame);
    throttle->SetValue(5.0f);
    for (int i = 0; i < 600; ++i) world.Frame(kFrame);  // under way, other trains started
  }
  // This body runs before the World member is destroyed, so the reset happens while the components
  // still exist.
  ~Level() { ResetSharedState(); }
};

void BM_LevelFrames(benchmark::State& state) {
  Level level;
  std::int64_t frames = 0;
  for (auto _ : state) {
    level.world.Frame(kFrame);
    ++frames;
  }
  // A rate counter is divided by the measured seconds: 5,000 would mean 300,000 frames a second,
  // about 3.3 microseconds each.
  state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  // Both non-zero at the end: every train was still running.
  state.counters["player_step"] = SplineController::staticspeed;
  // A static member, so one value stands for both other trains.
  state.counters["other_step"] = SplineController1::staticspeed1;
}
BENCHMARK(BM_LevelFrames);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows; anything left over ends the program with 1 before
  // a level is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

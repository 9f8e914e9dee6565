// Driving cost: a 10-car player train (30 followers) on a 2 km track with another train running, one
// frame with one physics step, against a bare loop making as many empty virtual calls as the frame makes
// engine callbacks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "driving/SplineController.h"
#include "driving/SplineController1.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainCarManager1.h"
#include "driving/TrainManager.h"
#include "driving/TrainManager1.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "platform/engine/World.h"

namespace {

using engine::GameObject;
using engine::World;

splines::Spline& Track(World& w, const char* name, float z) {
  GameObject& root = w.CreateObject(name);
  auto& spline = root.AddComponent<splines::Spline>();
  for (int i = 0; i <= 20; ++i) {  // 2 km with a gentle wave
    GameObject& cp = w.CreateObject("cp", &root);
    cp.transform().SetPosition({100.0f * i, 0, z + 30.0f * std::sin(i * 0.7f)});
    cp.AddComponent<splines::ControlPoint>();
  }
  return spline;
}

template <class Car, class Follower>
void Cars(World& w, GameObject& train, int count, float front) {
  for (int i = 0; i < count; ++i) {
    GameObject& obj = w.CreateObject("car", &train);
    auto& car = obj.AddComponent<Car>();
    const float body = front - 11.0f * i;
    int k = 0;
    for (auto* field : {&car.Waggon, &car.FrontAxis, &car.BackAxis}) {
      auto& f = w.CreateObject("follower", &obj).AddComponent<Follower>();
      f.updateIn = splines::UpdateIn::PhysicsStep;
      f.SetPosition(body + (k == 1 ? 4.0f : k == 2 ? -4.0f : 0.0f));
      *field = &f;
      ++k;
    }
  }
}

struct DrivingScene {
  World world;
  int callbacksPerFrame = 0;

  DrivingScene() {
    ResetSharedState();
    engine::Slider* throttle = nullptr;
    AutoTrainSttings* start = nullptr;
    world.BuildNow([&](World& w) {
      w.CreateObject("GUIManager").AddComponent<GUIManager>();
      GameObject& soundObject = w.CreateObject("Sound");
      auto& sound = soundObject.AddComponent<SoundManager>();
      for (int i = 0; i < 6; ++i)
        sound.s1.emplace_back(&w.CreateObject("fx", &soundObject).AddComponent<engine::AudioSource>());
      auto& main = Track(w, "Main", 0);
      auto& other = Track(w, "Other", 60);
      throttle = &w.CreateObject("Throttle").AddComponent<engine::Slider>();
      throttle->maxValue = 6;
      GameObject& player = w.CreateObject("Player");
      auto& driver = player.AddComponent<TrainManager>();
      driver.Spline = &main;
      driver.SpeedSlider = throttle;
      Cars<TrainCarManager, SplineController>(w, player, 10, 150);
      start = &w.CreateObject("Switch").AddComponent<AutoTrainSttings>();
      GameObject& otherTrain = w.CreateObject("Other");
      otherTrain.AddComponent<TrainManager1>().Spline1 = &other;
      Cars<TrainCarManager1, SplineController1>(w, otherTrain, 3, 60);
    });
    world.Frame(0.02f);
    throttle->SetValue(1.0f);  // band 1: about 10 units a second, so a long run stays on the track
    start->AutoTrain = true;
    world.Frame(0.02f);
    // Callbacks of one frame with one physics step: 39 followers x 3 phases, 13 cars, both drivers,
    // the sound manager, six sources.
    callbacksPerFrame = 39 * 3 + 13 + 3 + 2 + 1 + 6;
  }
  ~DrivingScene() { ResetSharedState(); }
};

struct Callee {
  virtual ~Callee() = default;
  virtual void Call() {}
};
struct EmptyCallee final : Callee {
  void Call() override { benchmark::ClobberMemory(); }
};

void BM_BaselineEmptyCalls(benchmark::State& state) {
  DrivingScene scene;  // only for its callback count
  std::vector<std::unique_ptr<Callee>> callees;
  for (int i = 0; i < scene.callbacksPerFrame; ++i) callees.push_back(std::make_unique<EmptyCallee>());
  for (auto _ : state)
    for (auto& c : callees) c->Call();
  state.counters["calls"] = scene.callbacksPerFrame;
}
BENCHMARK(BM_BaselineEmptyCalls);

void BM_DrivingFrameWithOneStep(benchmark::State& state) {
  DrivingScene scene;
  for (auto _ : state) scene.world.Frame(0.02f);
}
BENCHMARK(BM_DrivingFrameWithOneStep);

void BM_DrivingFrameWithoutStep(benchmark::State& state) {
  DrivingScene scene;
  engine::Time::SetTimeScale(0.0f);  // no physics step; the frame's other phases still run
  for (auto _ : state) scene.world.Frame(0.02f);
}
BENCHMARK(BM_DrivingFrameWithoutStep);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Driving cost.
//
//   - One frame with one physics step of a 10-car player train (30 followers) and a 3-car other train on
//     4 km loops, against a bare loop making as many empty virtual calls as the frame makes callbacks
//     (counted off the scene's components as the engine lists them), in alternating chunks; the ratio is
//     printed at the end.
//   - One follower step (30 followers on a loop, called directly) against a bare loop that walks the same
//     arc-length table: advance a distance, find its table interval, interpolate position and tangent,
//     turn the tangent into a rotation (the follower's own function) and write the pose. mode/0 searches
//     the whole table and writes into a plain array, mode/1 starts from the last interval, mode/2 also
//     writes into the followers' transforms. Both in alternating chunks, so the ratio counter compares
//     like with like (the target is at most 2).
// The trains loop, so every frame measured moves every follower.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <memory>
#include <vector>

#include "BenchTrack.h"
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
#include "platform/splines/SplineFollower.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "platform/engine/World.h"

// Out of the anonymous namespace and not inlined, so the optimiser cannot see through the calls.
namespace driving_bench {
struct Callee {
  virtual ~Callee() = default;
  virtual void Call() = 0;
};
struct EmptyCallee : Callee {
  void Call() override;
};
[[gnu::noinline]] void EmptyCallee::Call() { benchmark::ClobberMemory(); }
}  // namespace driving_bench

namespace {

using engine::GameObject;
using engine::World;

// What the phases of a frame with one physics step call: every phase a live component is listed in, by
// the rule the engine lists them with.
int CallbacksOfAFrameWithOneStep(const World& world) {
  int n = 0;
  for (const auto& o : world.allObjects())
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled())
        n += std::popcount(c->ListedPhases(c->callbacks() & engine::kCbPhases) & c->callbacks() & engine::kCbPhases);
  return n;
}

struct DrivingScene {
  World world;
  int callbacksPerFrame = 0;
  splines::Spline* main = nullptr;
  std::vector<TrainCarManager*> cars;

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
      main = &bench_track::MakeSpline(w, "Main", bench_track::Oval({0, 0, 0}));
      auto& other = bench_track::MakeSpline(w, "Other", bench_track::Oval({0, 0, 400}));
      throttle = &w.CreateObject("Throttle").AddComponent<engine::Slider>();
      throttle->maxValue = 6;
      GameObject& player = w.CreateObject("Player");
      auto& driver = player.AddComponent<TrainManager>();
      driver.Spline = main;
      driver.SpeedSlider = throttle;
      cars = bench_track::MakeCars<TrainCarManager, SplineController>(w, player, 10, 150);
      start = &w.CreateObject("Switch").AddComponent<AutoTrainSttings>();
      GameObject& otherTrain = w.CreateObject("Other");
      otherTrain.AddComponent<TrainManager1>().Spline1 = &other;
      bench_track::MakeCars<TrainCarManager1, SplineController1>(w, otherTrain, 3, 60);
    });
    world.Frame(0.02f);
    throttle->SetValue(5.0f);  // the fastest band: the loops keep everyone running
    start->AutoTrain = true;
    world.Frame(0.02f);
    callbacksPerFrame = CallbacksOfAFrameWithOneStep(world);
  }
  ~DrivingScene() { ResetSharedState(); }
};

class EmptyCalls {
 public:
  explicit EmptyCalls(int n) {
    for (int i = 0; i < n; ++i) callees_.push_back(std::make_unique<driving_bench::EmptyCallee>());
    benchmark::DoNotOptimize(callees_.data());
  }
  [[gnu::noinline]] void Run() {
    for (auto& c : callees_) c->Call();
  }

 private:
  std::vector<std::unique_ptr<driving_bench::Callee>> callees_;
};

void BM_BaselineEmptyCalls(benchmark::State& state) {
  DrivingScene scene;  // only for its callback count
  EmptyCalls calls(scene.callbacksPerFrame);
  for (auto _ : state) calls.Run();
  state.counters["calls"] = scene.callbacksPerFrame;
}
BENCHMARK(BM_BaselineEmptyCalls);

// The frame and its baseline in alternating chunks, so both see the machine in the same state.
double g_frameRatio = 0, g_frameNs = 0, g_baselineNs = 0;
int g_calls = 0;
void BM_DrivingFrameAgainstBaseline(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kChunk = 50;
  DrivingScene scene;
  EmptyCalls calls(scene.callbacksPerFrame);
  double frameSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kChunk; ++i) scene.world.Frame(0.02f);
    const auto t1 = Clock::now();
    for (int i = 0; i < kChunk; ++i) calls.Run();
    const auto t2 = Clock::now();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double frames = static_cast<double>(state.iterations()) * kChunk;
  g_frameNs = frameSeconds / frames * 1e9;
  g_baselineNs = baselineSeconds / frames * 1e9;
  g_frameRatio = frameSeconds / baselineSeconds;
  g_calls = scene.callbacksPerFrame;
  state.counters["frame_ns"] = g_frameNs;
  state.counters["baseline_ns"] = g_baselineNs;
  state.counters["ratio"] = g_frameRatio;
  state.counters["calls"] = g_calls;
}
BENCHMARK(BM_DrivingFrameAgainstBaseline)->UseManualTime();

void BM_DrivingFrameWithOneStep(benchmark::State& state) {
  DrivingScene scene;
  const double length = scene.main->Length();
  double run = 0, last = scene.cars.front()->Position();
  int stood = 0;
  for (auto _ : state) {
    scene.world.Frame(0.02f);
    const double now = scene.cars.front()->Position();
    double moved = now - last;
    if (moved < -length / 2) moved += length;  // passed the seam of the loop
    if (moved <= 0) ++stood;
    run += moved;
    last = now;
  }
  // The train moved in every frame measured.
  state.counters["metres_per_frame"] = run / static_cast<double>(state.iterations());
  state.counters["frames_standing"] = stood;
}
BENCHMARK(BM_DrivingFrameWithOneStep);

void BM_DrivingFrameWithoutStep(benchmark::State& state) {
  DrivingScene scene;
  engine::Time::SetTimeScale(0.0f);  // no physics step; the frame's other phases still run
  for (auto _ : state) scene.world.Frame(0.02f);
}
BENCHMARK(BM_DrivingFrameWithoutStep);

// ---- one follower step against the bare table walk ----

constexpr int kFollowers = 30;
constexpr float kStep = 0.5f;  // per step, as the other trains run

struct FollowerScene {
  World world;
  splines::Spline* spline = nullptr;
  std::vector<SplineController1*> followers;

  FollowerScene() {
    ResetSharedState();
    world.BuildNow([&](World& w) {
      spline = &bench_track::MakeSpline(w, "Main", bench_track::Oval({0, 0, 0}));
      GameObject& train = w.CreateObject("Train");
      for (TrainCarManager1* car : bench_track::MakeCars<TrainCarManager1, SplineController1>(w, train, 10, 150))
        for (auto* f : {car->Waggon.get(), car->FrontAxis.get(), car->BackAxis.get()}) followers.push_back(f);
    });
    world.Frame(0.02f);  // starts: every follower plays
    for (auto* f : followers) {
      f->SetSpline(spline);
      f->SetSpeed(kStep);
    }
    SplineController1::staticspeed1 = kStep;
  }
  ~FollowerScene() { ResetSharedState(); }

  [[gnu::noinline]] void Step() {
    for (auto* f : followers) f->AfterFixedUpdate();
    benchmark::ClobberMemory();
  }
};

// The least a follower step must do, straight off the spline's table.
class BareWalk {
 public:
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };

  enum Mode {
    kSearch = 0,          // a binary search over the whole table, the pose into a plain array
    kHinted = 1,          // each walker searches from its last interval, as a follower does
    kIntoTransforms = 2,  // hinted, and the pose into the followers' transforms, as a follower must
  };

  BareWalk(const FollowerScene& scene, int mode)
      : curve_(scene.spline->curve()), hinted_(mode != kSearch), intoTransforms_(mode == kIntoTransforms) {
    for (auto* f : scene.followers) transforms_.push_back(&f->transform());
    for (int i = 0; i < kFollowers; ++i) distance_.push_back(150.0 - 3.7 * i);
    interval_.assign(kFollowers, 0);
    pose_.resize(kFollowers);
    benchmark::DoNotOptimize(distance_.data());
  }

  [[gnu::noinline]] void Step() {
    const auto dist = curve_.distanceTable();
    const auto pos = curve_.positionTable();
    const auto tan = curve_.tangentTable();
    const double length = dist.back();
    for (int i = 0; i < kFollowers; ++i) {
      double d = distance_[i] + kStep;
      if (d > length) d -= length;
      distance_[i] = d;
      const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(dist.size()) - 2;
      std::ptrdiff_t k = interval_[i];
      if (hinted_ && k <= last && dist[k] <= d) {
        while (k < last && dist[k + 1] <= d) ++k;
      } else {
        k = std::clamp<std::ptrdiff_t>(std::upper_bound(dist.begin(), dist.end(), d) - dist.begin() - 1, 0, last);
      }
      interval_[i] = k;
      const float r = static_cast<float>((d - dist[k]) / (dist[k + 1] - dist[k]));
      pose_[i].position = pos[k] + r * (pos[k + 1] - pos[k]);
      pose_[i].rotation = splines::FacingAlong(tan[k] + r * (tan[k + 1] - tan[k]));
      if (intoTransforms_) transforms_[i]->SetPositionAndRotation(pose_[i].position, pose_[i].rotation);
    }
    benchmark::DoNotOptimize(pose_.data());
    benchmark::ClobberMemory();
  }

 private:
  const splines::Curve& curve_;
  bool hinted_;
  bool intoTransforms_;
  std::vector<engine::Transform*> transforms_;
  std::vector<double> distance_;
  std::vector<std::ptrdiff_t> interval_;
  std::vector<Pose> pose_;
};

void BM_FollowerStep(benchmark::State& state) {
  FollowerScene scene;
  for (auto _ : state) scene.Step();
  state.counters["ns_per_follower"] =
      benchmark::Counter(kFollowers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FollowerStep);

void BM_FollowerStepBareWalk(benchmark::State& state) {
  FollowerScene scene;
  BareWalk bare(scene, static_cast<int>(state.range(0)));
  for (auto _ : state) bare.Step();
  state.counters["ns_per_follower"] =
      benchmark::Counter(kFollowers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FollowerStepBareWalk)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

// Both in alternating chunks; the time column is the follower part; `ratio` = follower / bare.
void BM_FollowerStepAgainstBareWalk(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kChunk = 200;
  FollowerScene scene;
  BareWalk bare(scene, static_cast<int>(state.range(0)));
  double followerSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kChunk; ++i) scene.Step();
    const auto t1 = Clock::now();
    for (int i = 0; i < kChunk; ++i) bare.Step();
    const auto t2 = Clock::now();
    followerSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double steps = static_cast<double>(state.iterations()) * kChunk * kFollowers;
  state.counters["follower_ns"] = followerSeconds / steps * 1e9;
  state.counters["bare_ns"] = bareSeconds / steps * 1e9;
  state.counters["ratio"] = followerSeconds / bareSeconds;
}
BENCHMARK(BM_FollowerStepAgainstBareWalk)->UseManualTime()->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_frameRatio > 0)
    std::printf("driving frame: %.0f ns, %d empty virtual calls: %.0f ns; ratio %.2fx\n", g_frameNs, g_calls,
                g_baselineNs, g_frameRatio);
  return 0;
}

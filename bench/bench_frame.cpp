// One engine frame of a mid-sized scene against a bare loop making the same number of empty virtual calls.
//
// The scene: 300 objects, 200 of them with a component overriding FixedUpdate, Update, LateUpdate and the
// trigger callbacks (empty bodies), 20 static trigger zones each holding a kinematic body, and 4 routines
// waiting a frame at a time. Frames are 1/60 s, so five frames in six take one physics step. The number of
// calls a frame makes is counted on the same scene with counting components, then the baseline makes that
// many. Prints the ratio at the end (frame / baseline; the target is at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObjects = 300;
constexpr int kBusy = 200;
constexpr int kZones = 20;
constexpr int kRoutines = 4;

class Busy : public engine::Component {
 public:
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
  void OnTriggerEnter(engine::Collider&) override {}
  void OnTriggerStay(engine::Collider&) override {}
  void OnTriggerExit(engine::Collider&) override {}
};

long g_calls = 0;

class CountingBusy : public Busy {
 public:
  void FixedUpdate() override { ++g_calls; }
  void Update() override { ++g_calls; }
  void LateUpdate() override { ++g_calls; }
  void OnTriggerEnter(engine::Collider&) override { ++g_calls; }
  void OnTriggerStay(engine::Collider&) override { ++g_calls; }
  void OnTriggerExit(engine::Collider&) override { ++g_calls; }
};

engine::Routine EveryFrame(bool counting) {
  while (true) {
    co_await engine::NextFrame{};
    if (counting) ++g_calls;
  }
}

// Objects 0..19 are trigger zones, 20..39 bodies inside them, 0..199 carry a component, 200..299 are
// plain children of 100..199.
template <class Behaviour>
void BuildScene(engine::World& world) {
  world.BuildNow([](engine::World& w) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
      engine::GameObject* parent = i >= kBusy ? objects[static_cast<std::size_t>(i - 100)] : nullptr;
      engine::GameObject& o = w.CreateObject("O" + std::to_string(i), parent);
      objects.push_back(&o);
      if (i < kBusy) o.AddComponent<Behaviour>();
      if (i < kZones) {
        o.transform().SetPosition({i * 10.0f, 0, 0});
        auto& zone = o.AddComponent<engine::Collider>();
        zone.SetTrigger(true);
        zone.SetSize(glm::vec3(2.0f));
      } else if (i < 2 * kZones) {
        o.transform().SetPosition({(i - kZones) * 10.0f, 0.2f, 0});
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<engine::Collider>();
      } else if (i < kBusy) {
        o.transform().SetPosition({i * 10.0f, 50, 0});
      } else {
        o.transform().SetLocalPosition({0, 1, 0});
      }
    }
  });
  for (int i = 0; i < kRoutines; ++i) {
    auto* c = world.Find("O" + std::to_string(2 * kZones + i))->GetComponent<Behaviour>();
    c->StartCoroutine(EveryFrame(std::is_same_v<Behaviour, CountingBusy>));
  }
  world.Frame(kFrame);  // starts and first trigger enters
}

// Calls per frame on average, over a whole number of step cycles (6 frames = 5 steps).
int CallsPerFrame() {
  static const int calls = [] {
    engine::World world;
    BuildScene<CountingBusy>(world);
    constexpr int kFrames = 600;
    g_calls = 0;
    for (int i = 0; i < kFrames; ++i) world.Frame(kFrame);
    return static_cast<int>((g_calls + kFrames / 2) / kFrames);
  }();
  return calls;
}

void BM_Frame(benchmark::State& state) {
  engine::World world;
  BuildScene<Busy>(world);
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  for (auto _ : state) world.Frame(kFrame);
  state.counters["calls_per_frame"] = CallsPerFrame();
}
BENCHMARK(BM_Frame);

}  // namespace

// The baseline is compiled as the engine's phase loops are (bench/CMakeLists.txt).
// One class for every callee, as the phases call one class's override many times in a row. Outside the
// anonymous namespace, so the compiler cannot know every class and call the override directly.
namespace frame_bench {
struct Callee {
  virtual ~Callee() = default;
  virtual void Call() = 0;
};
struct EmptyCallee : Callee {
  void Call() override;
};
void EmptyCallee::Call() {}
}  // namespace frame_bench

namespace {
using frame_bench::Callee;
using frame_bench::EmptyCallee;

// The calls of one frame, cycling over 200 callees as the phases cycle over the components.
class Baseline {
 public:
  Baseline() {
    for (int i = 0; i < kBusy; ++i) callees_.push_back(std::make_unique<EmptyCallee>());
    for (int i = 0; i < CallsPerFrame(); ++i) sequence_.push_back(callees_[static_cast<std::size_t>(i % kBusy)].get());
    benchmark::DoNotOptimize(sequence_.data());
  }
  [[gnu::noinline]] void Run() {
    for (Callee* c : sequence_) c->Call();
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::unique_ptr<Callee>> callees_;
  std::vector<Callee*> sequence_;
};

void BM_VirtualCallBaseline(benchmark::State& state) {
  Baseline baseline;
  for (auto _ : state) baseline.Run();
  state.counters["calls_per_frame"] = CallsPerFrame();
}
BENCHMARK(BM_VirtualCallBaseline);

// The two in alternating chunks of 60 frames, so both see the machine in the same state; this gives the
// ratio. The time column is the frame part of a chunk (60 frames); the counters are per frame.
void BM_FrameAgainstBaseline(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kChunk = 60;  // a whole number of step cycles
  engine::World world;
  BuildScene<Busy>(world);
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  Baseline baseline;
  double frameSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kChunk; ++i) world.Frame(kFrame);
    const auto t1 = Clock::now();
    for (int i = 0; i < kChunk; ++i) baseline.Run();
    const auto t2 = Clock::now();
    const double f = std::chrono::duration<double>(t1 - t0).count();
    frameSeconds += f;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(f);
  }
  const double frames = static_cast<double>(state.iterations()) * kChunk;
  state.counters["frame_ns"] = frameSeconds / frames * 1e9;
  state.counters["baseline_ns"] = baselineSeconds / frames * 1e9;
  state.counters["ratio"] = frameSeconds / baselineSeconds;
  state.counters["calls_per_frame"] = CallsPerFrame();
}
BENCHMARK(BM_FrameAgainstBaseline)->UseManualTime();

// Prints the ratio of the interleaved run after the usual table (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_name.function_name != "BM_FrameAgainstBaseline") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      for (const char* key : {"frame_ns", "baseline_ns", "ratio"})
        if (const auto it = run.counters.find(key); it != run.counters.end()) last_[key] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (last_.count("ratio"))
      std::printf("frame: %.0f ns, %d empty virtual calls: %.0f ns; ratio %.2fx (target <= 1.2x)\n",
                  last_["frame_ns"], CallsPerFrame(), last_["baseline_ns"], last_["ratio"]);
  }

 private:
  std::map<std::string, double> last_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// One engine frame of a mid-sized scene against a bare loop making the same number of empty virtual calls.
//
// The scene: 300 objects, 200 of them with a component overriding FixedUpdate, Update, LateUpdate and the
// trigger callbacks (empty bodies), 20 static trigger zones each holding a kinematic body, and 4 routines
// waiting a frame at a time. Frames are 1/60 s, so five frames in six take one physics step. The number of
// calls a frame makes is counted on the same scene with counting components, then the baseline makes that
// many. Prints the ratio at the end (frame / baseline; the target is at most 1.5).
#include <benchmark/benchmark.h>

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
        zone.isTrigger = true;
        zone.size = glm::vec3(2.0f);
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

struct Callee {
  virtual ~Callee() = default;
  virtual void Call() = 0;
};
// Two classes, so the compiler cannot turn the calls into direct ones.
struct CalleeA : Callee {
  void Call() override {}
};
struct CalleeB : Callee {
  void Call() override {}
};

void BM_VirtualCallBaseline(benchmark::State& state) {
  std::vector<std::unique_ptr<Callee>> callees;
  for (int i = 0; i < kBusy; ++i) {
    if (i % 2)
      callees.push_back(std::make_unique<CalleeA>());
    else
      callees.push_back(std::make_unique<CalleeB>());
  }
  // The calls of one frame, cycling over the callees as the phases cycle over components.
  std::vector<Callee*> sequence;
  for (int i = 0; i < CallsPerFrame(); ++i) sequence.push_back(callees[static_cast<std::size_t>(i % kBusy)].get());
  benchmark::DoNotOptimize(sequence.data());
  for (auto _ : state) {
    for (Callee* c : sequence) c->Call();
    benchmark::ClobberMemory();
  }
  state.counters["calls_per_frame"] = CallsPerFrame();
}
BENCHMARK(BM_VirtualCallBaseline);

// Keeps the per-frame times to print the ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0) ns_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double frame = Find("BM_Frame");
    const double base = Find("BM_VirtualCallBaseline");
    if (frame > 0 && base > 0)
      std::printf("frame: %.0f ns, %d empty virtual calls: %.0f ns; ratio %.2fx (target <= 1.5x)\n", frame,
                  CallsPerFrame(), base, frame / base);
  }

 private:
  // The plain run, or the median when run with --benchmark_repetitions.
  double Find(const std::string& name) const {
    for (const std::string& candidate : {name, name + "_median"})
      if (const auto it = ns_.find(candidate); it != ns_.end()) return it->second;
    return 0.0;
  }
  std::map<std::string, double> ns_;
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

// A whole level under the autopilot, from building the gameplay scene to the station stop: simulated
// seconds per wall second, the build on its own, and the level's frames against their floor measured in
// the same run: as many empty virtual calls as those frames make callbacks (counted off the scene's
// components on a first, untimed run, by the rule the engine lists them with). Peak memory is the
// process's high-water mark.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <bit>
#include <chrono>
#include <memory>
#include <vector>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "platform/engine/World.h"
#include "progress/SharedState.h"

// Out of the anonymous namespace and not inlined, so the optimiser cannot see through the calls.
namespace level_bench {
struct Callee {
  virtual ~Callee() = default;
  virtual void Call() = 0;
};
struct EmptyCallee : Callee {
  void Call() override;
};
[[gnu::noinline]] void EmptyCallee::Call() { benchmark::ClobberMemory(); }
}  // namespace level_bench

namespace {

const content::GameplayLevels& Levels() {
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 400;

// Callbacks of the coming frame: the per-step phases once per physics step it will take.
struct FrameCalls {
  double accumulator = 0;
  int calls = 0, callees = 0;
  void Count(const engine::World& w) {
    int steps = 0;
    if (w.time().timeScale > 0) {
      accumulator += kFrame * w.time().timeScale;
      for (; accumulator >= engine::TimeState::kFixedDelta - 1e-6; ++steps) accumulator -= engine::TimeState::kFixedDelta;
    }
    constexpr std::uint32_t kPerStep = engine::kCbFixedUpdate | engine::kCbAfterFixedUpdate;
    int live = 0;
    for (const auto& o : w.allObjects())
      for (const auto& c : o->components()) {
        if (!c->isActiveAndEnabled()) continue;
        const std::uint32_t listed = c->ListedPhases(c->callbacks() & engine::kCbPhases) & c->callbacks();
        const int n = std::popcount(listed & engine::kCbPhases & ~kPerStep) + steps * std::popcount(listed & kPerStep);
        calls += n;
        live += n > 0;
      }
    callees = std::max(callees, live);
  }
};

// The level's frames, counting their callbacks when `count` is given.
int RunLevel(const content::GameplayLevels& levels, int level, FrameCalls* count, double* buildSeconds) {
  using Clock = std::chrono::steady_clock;
  ResetSharedState();
  int frames = 0;
  engine::World w;
  const auto start = Clock::now();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {level, 1}); });
  if (buildSeconds) *buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  content::Autopilot pilot(*levels.levels[static_cast<std::size_t>(level - 1)]);
  while (pilot.phase() != content::Autopilot::Phase::AtStation && frames < kMaxFrames) {
    pilot.Act(w);
    if (count) count->Count(w);
    w.Frame(kFrame);
    ++frames;
  }
  return frames;
}

void BM_LevelUnderAutopilot(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int level = static_cast<int>(state.range(0));
  // The files are read once per process, not in the first level's timing.
  const content::GameplayLevels& levels = Levels();
  FrameCalls counted;
  RunLevel(levels, level, &counted, nullptr);
  std::vector<std::unique_ptr<level_bench::Callee>> callees;
  for (int i = 0; i < std::max(1, counted.callees); ++i) callees.push_back(std::make_unique<level_bench::EmptyCallee>());
  benchmark::DoNotOptimize(callees.data());

  double runSeconds = 0, buildSeconds = 0, floorSeconds = 0, simulated = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int frames = RunLevel(levels, level, nullptr, &buildSeconds);
    const auto middle = Clock::now();
    for (int i = 0, k = 0; i < counted.calls; ++i, k = k + 1 == static_cast<int>(callees.size()) ? 0 : k + 1)
      callees[static_cast<std::size_t>(k)]->Call();
    const auto end = Clock::now();
    runSeconds += std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    floorSeconds += std::chrono::duration<double>(end - middle).count();
    simulated += frames * kFrame;
  }
  ResetSharedState();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sim_s_per_wall_s"] = simulated / runSeconds;
  state.counters["build_ms"] = buildSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["calls"] = counted.calls;
  state.counters["ratio_to_empty_calls"] = (runSeconds - buildSeconds) / floorSeconds;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// The time column is the level's run alone.
BENCHMARK(BM_LevelUnderAutopilot)->DenseRange(1, 10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A load of the gameplay scene for one level: its file read and the scene built, against reading every
// level's file and building the same scene, as a load did while every layout was built.
void BM_GameplaySceneLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double chosenSeconds = 0, everySeconds = 0;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    auto load = [&](auto read) {
      ResetSharedState();
      const auto start = Clock::now();
      const content::GameplayLevels levels = read();
      engine::World w;
      w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {level, 1}); });
      return std::chrono::duration<double>(Clock::now() - start).count();
    };
    chosenSeconds += load([&] { return content::LoadLevel(content::LevelsFolder(), level); });
    everySeconds += load([] { return content::LoadLevels(content::LevelsFolder()); });
  }
  ResetSharedState();
  state.counters["load_ms"] = 1000.0 * chosenSeconds / static_cast<double>(state.iterations());
  state.counters["ratio_to_reading_every_level"] = chosenSeconds / everySeconds;
}
BENCHMARK(BM_GameplaySceneLoad)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

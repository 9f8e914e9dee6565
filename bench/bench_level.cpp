// A whole level under the autopilot, from building the gameplay scene to the station stop: simulated
// seconds per wall second, and the same number of frames of an empty world in the same run as the
// baseline, so the figure that matters is the ratio. Peak memory is the process's high-water mark.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "progress/SharedState.h"

namespace {

const content::GameplayLevels& Levels() {
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

constexpr float kFrame = 1.0f / 60.0f;

void BM_LevelUnderAutopilot(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double levelSeconds = 0, emptySeconds = 0, simulated = 0;
  // The files are read once per process, not in the first level's timing.
  const content::GameplayLevels& levels = Levels();
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    ResetSharedState();
    const auto start = Clock::now();
    int frames = 0;
    {
      engine::World w;
      w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {level, 1}); });
      content::Autopilot pilot(*levels.levels[static_cast<std::size_t>(level - 1)]);
      while (pilot.phase() != content::Autopilot::Phase::AtStation && frames < 60 * 400) {
        pilot.Act(w);
        w.Frame(kFrame);
        ++frames;
      }
    }
    const auto middle = Clock::now();
    {
      engine::World empty;
      for (int i = 0; i < frames; ++i) empty.Frame(kFrame);
    }
    const auto end = Clock::now();
    levelSeconds += std::chrono::duration<double>(middle - start).count();
    emptySeconds += std::chrono::duration<double>(end - middle).count();
    simulated += frames * kFrame;
  }
  ResetSharedState();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sim_s_per_wall_s"] = simulated / levelSeconds;
  state.counters["ratio_to_empty_frames"] = levelSeconds / emptySeconds;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LevelUnderAutopilot)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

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

// The whole headless runner, in-process, as `six-aboard-sim --level N --autoplay --data-dir DIR` runs it:
// configuration, the store in a fresh folder, the scenes, splash, menu, garage, levels panel, the load,
// the level under the autopilot to completion, and the exit with its last store write. Figures, each a
// ratio within the run:
//   game_per_wall   game seconds the run simulated per wall second (the run's own "game time" line);
//   vs_aim          that over the 5,000x real time every level is meant to reach;
//   game_per_cpu    game seconds per second of the process's processor time, every thread: the same
//                   figure less what a busy machine takes away, for reading runs on a shared one;
//   startup_share   wall time of the same run stopped as the level starts (--frames 0: start-up, menus,
//                   load, the level's first half second, exit) over the whole run's.
// The program's standard output (the engine log) goes to a sink that keeps only its last line, so the
// figure is the game's and not a terminal's; the store's fsyncs are part of the run, as for a player.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"
#include "progress/SharedState.h"

int SixAboardSim(int argc, char** argv);

namespace {

constexpr double kAim = 5000.0;  // game seconds per wall second

// Standard output that is thrown away but for its last whole line.
class LastLine : public std::streambuf {
 public:
  const std::string& last() const { return last_; }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) Put(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }

 private:
  void Put(char c) {
    if (c != '\n') {
      line_ += c;
      return;
    }
    last_.swap(line_);
    line_.clear();
  }
  std::string line_, last_;
};

struct Run {
  int status = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double gameSeconds = -1;  // from the closing line; -1 when it is missing
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A store folder as a player who has opened levels 2 to `level` leaves it.
std::filesystem::path FreshStore(int level) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench_program.XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (!made) return {};
  prefs::PrefsStore store = prefs::PrefsStore::Open(made, {});
  for (int n = 2; n <= level && n <= 9; ++n) store.SetInt("levellocked" + std::to_string(n), n);
  if (!store.Close()) return {};
  return made;
}

Run RunProgram(std::vector<std::string> args) {
  // A process starts with the game's statics at their defaults; so does each run here.
  ResetSharedState();
  args.insert(args.begin(), "six-aboard-sim");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  LastLine sink;
  std::streambuf* const out = std::cout.rdbuf(&sink);
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  Run run;
  run.status = SixAboardSim(static_cast<int>(args.size()), argv.data());
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  std::cout.rdbuf(out);
  ResetSharedState();
  // "frames 5898, scene 2 "Level1", state LEVELCOMPLETE, game time 107.583 s"
  const std::string& line = sink.last();
  if (const auto at = line.rfind("game time "); at != std::string::npos)
    run.gameSeconds = std::strtod(line.c_str() + at + 10, nullptr);
  return run;
}

void BM_ProgramStartToExit(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::vector<std::string> whole = {"--level", std::to_string(level), "--autoplay"};
  std::vector<std::string> startOnly = whole;
  startOnly.insert(startOnly.end(), {"--frames", "0"});
  double wall = 0, cpu = 0, game = 0, startWall = 0;
  for (auto _ : state) {
    Run runs[2];
    for (int k = 0; k < 2; ++k) {
      const std::filesystem::path folder = FreshStore(level);
      if (folder.empty()) {
        state.SkipWithError("cannot make a store folder");
        return;
      }
      std::vector<std::string> args = k == 0 ? whole : startOnly;
      args.insert(args.end(), {"--data-dir", folder.string()});
      runs[k] = RunProgram(args);
      std::filesystem::remove_all(folder);
    }
    if (runs[0].status != 0 || runs[0].gameSeconds <= 0 || runs[1].gameSeconds <= 0) {
      state.SkipWithError(
          ("level " + std::to_string(level) + " did not complete (status " + std::to_string(runs[0].status) + ")")
              .c_str());
      return;
    }
    state.SetIterationTime(runs[0].wallSeconds);
    wall += runs[0].wallSeconds;
    cpu += runs[0].cpuSeconds;
    game += runs[0].gameSeconds;
    startWall += runs[1].wallSeconds;
  }
  state.counters["game_per_wall"] = game / wall;
  state.counters["vs_aim"] = game / wall / kAim;
  state.counters["game_per_cpu"] = game / cpu;
  state.counters["startup_share"] = startWall / wall;
}
BENCHMARK(BM_ProgramStartToExit)->DenseRange(1, 10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// prefs::PrefsStore reads by literal key against std::unordered_map<std::string,int>::find with
// prebuilt std::string keys, over the same 16 game keys. Prints the ratio at the end
// (store / map; the target is at most 1.0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace {

constexpr int kKeys = 16;
const char* const kKeyNames[kKeys] = {"totalscore",   "totalgems",    "train15kbuy",  "train20kbuy",
                                      "train25kbuy",  "levellocked2", "levellocked5", "levellocked9",
                                      "Train",        "RatePanel",    "sound",        "music",
                                      "Soundonoff",   "RewardedVideo", "PEHLIDAFA",   "CLICKABLE"};

void Fill(prefs::PrefsStore& store) {
  for (int i = 0; i < kKeys; ++i) store.SetInt(std::string_view(kKeyNames[i]), i + 1);
  store.SetString("HELLO", "12/23/2026 7:13:26 AM");
  store.Flush();  // memory-only: just marks it clean
}

void BM_StoreGetIntLiteral(benchmark::State& state) {
  prefs::PrefsStore store;
  Fill(store);
  for (auto _ : state) {
    // Literal keys, as the game writes them: hashed at compile time.
    benchmark::DoNotOptimize(store.GetInt("totalscore"));
    benchmark::DoNotOptimize(store.GetInt("totalgems"));
    benchmark::DoNotOptimize(store.GetInt("train15kbuy"));
    benchmark::DoNotOptimize(store.GetInt("train20kbuy"));
    benchmark::DoNotOptimize(store.GetInt("train25kbuy"));
    benchmark::DoNotOptimize(store.GetInt("levellocked2"));
    benchmark::DoNotOptimize(store.GetInt("levellocked5"));
    benchmark::DoNotOptimize(store.GetInt("levellocked9"));
    benchmark::DoNotOptimize(store.GetInt("Train"));
    benchmark::DoNotOptimize(store.GetInt("RatePanel"));
    benchmark::DoNotOptimize(store.GetInt("sound"));
    benchmark::DoNotOptimize(store.GetInt("music"));
    benchmark::DoNotOptimize(store.GetInt("Soundonoff"));
    benchmark::DoNotOptimize(store.GetInt("RewardedVideo"));
    benchmark::DoNotOptimize(store.GetInt("PEHLIDAFA"));
    benchmark::DoNotOptimize(store.GetInt("CLICKABLE"));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StoreGetIntLiteral);

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  std::vector<std::string> keys(kKeyNames, kKeyNames + kKeys);
  for (int i = 0; i < kKeys; ++i) map[keys[i]] = i + 1;
  map["HELLO"] = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      const auto it = map.find(key);
      benchmark::DoNotOptimize(it->second);
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapFind);

// For information: keys known only at run time (hashed per lookup, still no std::string).
void BM_StoreGetIntRuntimeKey(benchmark::State& state) {
  prefs::PrefsStore store;
  Fill(store);
  std::vector<std::string> keys(kKeyNames, kKeyNames + kKeys);
  for (auto _ : state) {
    for (const std::string& key : keys) benchmark::DoNotOptimize(store.GetInt(std::string_view(key)));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StoreGetIntRuntimeKey);

// The game writes some keys every frame with the value they already hold.
void BM_StoreSetIntUnchanged(benchmark::State& state) {
  prefs::PrefsStore store;
  Fill(store);
  for (auto _ : state) {
    store.SetInt("totalscore", 1);
    store.SetInt("sound", 11);
    benchmark::ClobberMemory();
  }
  if (store.dirty()) state.SkipWithError("unchanged writes dirtied the store");
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_StoreSetIntUnchanged);

// Keeps the per-item times to print the ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      nsPerItem_[run.benchmark_name()] = run.GetAdjustedRealTime() / static_cast<double>(ItemsPerIteration(run));
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto store = Find("BM_StoreGetIntLiteral");
    const auto map = Find("BM_UnorderedMapFind");
    if (store > 0 && map > 0)
      std::printf("literal-key GetInt: %.2f ns, unordered_map::find: %.2f ns per read; ratio %.2fx (target <= 1.0x)\n",
                  store, map, store / map);
  }

 private:
  static int ItemsPerIteration(const Run& run) {
    const auto name = run.benchmark_name();
    return name.find("SetIntUnchanged") != std::string::npos ? 2 : kKeys;
  }
  // The plain run, or the median when run with --benchmark_repetitions.
  double Find(const std::string& name) const {
    for (const std::string& candidate : {name, name + "_median"})
      if (const auto it = nsPerItem_.find(candidate); it != nsPerItem_.end()) return it->second;
    return 0.0;
  }
  std::map<std::string, double> nsPerItem_;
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

// Trigger detection must not grow with the square of the colliders: the cost of one frame (one physics step)
// with n colliders, half of them static trigger zones along a four-lane strip and half kinematic bodies
// moving through them, so pairs start and end every step. The strip grows with n, so the density stays
// the same. Google Benchmark fits the growth (the "BigO" line); the target is about n log n.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame
constexpr int kLanes = 4;
constexpr float kSpacing = 4.0f;

class Zone : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override {}
  void OnTriggerStay(engine::Collider&) override {}
  void OnTriggerExit(engine::Collider&) override {}
};

// Drives along the strip and wraps round at its end.
class Mover : public engine::Component {
 public:
  float speed = 5.0f;
  float length = 0.0f;
  void FixedUpdate() override {
    glm::vec3 p = transform().position();
    p.x += speed * kStep;
    if (p.x > length) p.x -= length;
    transform().SetPosition(p);
  }
};

void BuildStrip(engine::World& world, int colliders) {
  const int zones = colliders / 2;
  const float length = static_cast<float>(zones / kLanes + 1) * kSpacing;
  world.BuildNow([&](engine::World& w) {
    for (int i = 0; i < zones; ++i) {
      engine::GameObject& o = w.CreateObject("Zone" + std::to_string(i));
      o.transform().SetPosition({static_cast<float>(i / kLanes) * kSpacing, 0, static_cast<float>(i % kLanes) * 3});
      auto& box = o.AddComponent<engine::Collider>();
      box.SetTrigger(true);
      box.SetSize(glm::vec3(2.0f));
      o.AddComponent<Zone>();
    }
    for (int i = 0; i < colliders - zones; ++i) {
      engine::GameObject& o = w.CreateObject("Car" + std::to_string(i));
      // Spread along the strip, each at its own speed, so the sweep order keeps changing a little.
      o.transform().SetPosition(
          {static_cast<float>(i / kLanes) * kSpacing + 1.3f, 0, static_cast<float>(i % kLanes) * 3});
      o.AddComponent<engine::Rigidbody>();
      o.AddComponent<engine::Collider>();
      auto& mover = o.AddComponent<Mover>();
      mover.speed = 4.0f + static_cast<float>(i % 7);
      mover.length = length;
    }
  });
}

void BM_TriggerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  BuildStrip(world, n);
  for (int i = 0; i < 50; ++i) world.Frame(kStep);
  for (auto _ : state) world.Frame(kStep);
  state.SetComplexityN(n);
  state.counters["ns_per_collider"] = benchmark::Counter(
      static_cast<double>(n) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerFrame)->Arg(100)->Arg(300)->Arg(1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();

#include "driving/TrainManager1.h"

#include "driving/AutoTrainSttings.h"
#include "driving/SplineController1.h"
#include "driving/TrainCarManager1.h"

void TrainManager1::Awake() { setup(); }

void TrainManager1::Start() { setup(); }

namespace {
// Changes when an object below is added, removed, re-parented, (de)activated or gains a component: the
// things that can change which cars setup() collects and which train each finds.
std::uint64_t Shape(const engine::GameObject& root) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto walk = [&](auto& self, const engine::GameObject& o) -> void {
    mix(reinterpret_cast<std::uintptr_t>(&o));
    mix(o.activeInHierarchy() ? o.components().size() : ~std::uint64_t{0});
    for (const engine::Transform* child : o.transform().children()) self(self, child->gameObject());
    mix(0x5bd1e995u);  // closes this subtree, so shapes with the same objects in other places differ
  };
  walk(walk, root);
  return h;
}
}  // namespace

void TrainManager1::setup() {
  Cars.clear();
  for (TrainCarManager1* car : GetComponentsInChildren<TrainCarManager1>(false)) Cars.emplace_back(car);
  for (auto& car : Cars) car->setup();
  shape_ = Shape(gameObject());
  setUpSpline_ = Spline1;
}

void TrainManager1::KeepSetUp() {
  bool holds = Spline1 && setUpSpline_.get() == Spline1.get() && Shape(gameObject()) == shape_;
  for (std::size_t i = 0; holds && i < Cars.size(); ++i) holds = Cars[i] && Cars[i]->SetUpStillHolds();
  if (!holds) {
    setup();
    return;
  }
  for (auto& car : Cars) car->RepeatSetUp(Speed);
}

void TrainManager1::FixedUpdate() {
  auto settings = AutoTrainSttings::Instance();
  if (!settings) return;  // no start switch in this level: nothing to read
  if (settings->AutoTrain) {
    Speed = SplineController1::staticspeed1 = kRunSpeed;
    KeepSetUp();
  }
  if (!settings->AutoTrain) {
    Speed = SplineController1::staticspeed1 = 0.0f;
    KeepSetUp();
  }
}

void TrainManager1::LateUpdate() {
  if (EndsOnOneSpline(Cars)) KeepCarSpacing(Cars, CarSize, CarGap, Limit);
}

std::span<const engine::Operation> TrainManager1::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&TrainManager1::setup>("setup")};
  return ops;
}

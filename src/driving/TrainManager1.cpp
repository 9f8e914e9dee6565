#include "driving/TrainManager1.h"

#include "driving/AutoTrainSttings.h"
#include "driving/SplineController1.h"
#include "driving/TrainCarManager1.h"

void TrainManager1::Awake() { setup(); }

void TrainManager1::Start() { setup(); }

namespace {
// What setup() depends on below the train, in hierarchy order: every object, whether it is active and how
// many components it has, and where each subtree closes. It changes when an object below is added,
// removed, re-parented, (de)activated or gains a component: what can change which cars setup() collects
// and which train each finds.
void Shape(const engine::GameObject& root, std::vector<std::uintptr_t>& out) {
  out.clear();
  auto walk = [&](auto& self, const engine::GameObject& o) -> void {
    out.push_back(reinterpret_cast<std::uintptr_t>(&o));
    out.push_back(o.activeInHierarchy() ? o.components().size() : ~std::uintptr_t{0});
    for (const engine::Transform* child : o.transform().children()) self(self, child->gameObject());
    out.push_back(0);
  };
  walk(walk, root);
}
}  // namespace

void TrainManager1::setup() {
  Cars.clear();
  for (TrainCarManager1* car : GetComponentsInChildren<TrainCarManager1>(false)) Cars.emplace_back(car);
  for (auto& car : Cars) car->setup();
  Shape(gameObject(), shape_);
  setUpSpline_ = Spline1;
}

void TrainManager1::KeepSetUp() {
  Shape(gameObject(), scratch_);
  bool holds = Spline1 && setUpSpline_.get() == Spline1.get() && scratch_ == shape_;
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

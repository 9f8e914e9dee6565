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
void Shape(const engine::GameObject& o, std::vector<std::uintptr_t>& out) {
  out.push_back(reinterpret_cast<std::uintptr_t>(&o));
  out.push_back(o.activeInHierarchy() ? o.components().size() : ~std::uintptr_t{0});
  for (const engine::Transform* child : o.transform().children()) Shape(child->gameObject(), out);
  out.push_back(0);
}

// Whether the hierarchy below `o` still has `shape`, read from `at` on; stops at the first difference.
bool SameShape(const engine::GameObject& o, const std::vector<std::uintptr_t>& shape, std::size_t& at) {
  if (at + 2 > shape.size() || shape[at] != reinterpret_cast<std::uintptr_t>(&o) ||
      shape[at + 1] != (o.activeInHierarchy() ? o.components().size() : ~std::uintptr_t{0}))
    return false;
  at += 2;
  for (const engine::Transform* child : o.transform().children())
    if (!SameShape(child->gameObject(), shape, at)) return false;
  return at < shape.size() && shape[at++] == 0;
}
}  // namespace

void TrainManager1::setup() {
  Cars.clear();
  for (TrainCarManager1* car : GetComponentsInChildren<TrainCarManager1>(false)) Cars.emplace_back(car);
  for (auto& car : Cars) car->setup();
  shape_.clear();
  Shape(gameObject(), shape_);
  structure_ = engine::StructureVersion();
  setUpSpline_ = Spline1;
}

void TrainManager1::KeepSetUp() {
  // Nothing anywhere changed shape since the last look: the walk below is not needed.
  const std::uint64_t structure = engine::StructureVersion();
  std::size_t at = 0;
  bool holds = Spline1 && setUpSpline_.get() == Spline1.get() &&
               (structure == structure_ || (SameShape(gameObject(), shape_, at) && at == shape_.size()));
  structure_ = structure;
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

#include "driving/TrainManager1.h"

#include "driving/AutoTrainSttings.h"
#include "driving/SplineController1.h"
#include "driving/TrainCarManager1.h"

void TrainManager1::Awake() { setup(); }

void TrainManager1::Start() { setup(); }

void TrainManager1::setup() {
  Cars.clear();
  for (TrainCarManager1* car : GetComponentsInChildren<TrainCarManager1>(false)) Cars.emplace_back(car);
  for (auto& car : Cars) car->setup();
}

void TrainManager1::FixedUpdate() {
  auto settings = AutoTrainSttings::Instance();
  if (!settings) return;  // no start switch in this level: nothing to read
  if (settings->AutoTrain) {
    Speed = SplineController1::staticspeed1 = kRunSpeed;
    setup();
  }
  if (!settings->AutoTrain) {
    Speed = SplineController1::staticspeed1 = 0.0f;
    setup();
  }
}

void TrainManager1::LateUpdate() {
  if (EndsOnOneSpline(Cars)) KeepCarSpacing(Cars, CarSize, CarGap, Limit);
}

std::span<const engine::Operation> TrainManager1::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&TrainManager1::setup>("setup")};
  return ops;
}

/*
 * Sets up the car with its train's speed setting; with no train above, the followers stay
 * unchanged.
 */
#include "driving/TrainCarManager1.h"

void TrainCarManager1::setup() { FindTrainAndSetUp(); }

std::span<const engine::Operation> TrainCarManager1::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&TrainCarManager1::setup>("setup")};
  return ops;
}

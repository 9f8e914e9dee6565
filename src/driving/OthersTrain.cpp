/*
 * Makes the set-up inherited from TrackCar callable by the name "setup".
 */
#include "driving/OthersTrain.h"

void OthersTrain::setup() { FindTrainAndSetUp(); }

std::span<const engine::Operation> OthersTrain::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&OthersTrain::setup>("setup")};
  return ops;
}

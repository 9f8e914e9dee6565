/*
 * Sets up one car of the player's train, with either the driver's current speed or one the caller
 * gives.
 */
#include "driving/TrainCarManager.h"

// While Speed is 0 this leaves the followers standing.
void TrainCarManager::setup1() { SetUpFollowers(TrainManager::Speed); }

void TrainCarManager::SetupWithSpeed(float speedSetting) { SetUpFollowers(speedSetting); }

std::span<const engine::Operation> TrainCarManager::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&TrainCarManager::setup1>("setup1")};
  return ops;
}

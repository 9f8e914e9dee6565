// TrainCarManager: one car of the player's train, carried by three SplineController followers.
#pragma once

#include "driving/SplineController.h"
#include "driving/TrackCar.h"
#include "driving/TrainManager.h"

class TrainCarManager : public TrackCar<TrainManager, SplineController> {
 public:
  // Car set-up: finds the train above and puts the followers on its spline with TrainManager::Speed.
  void setup1();
  // The same with an explicit speed setting (the driver's re-setup when no ramp step has run yet).
  void SetupWithSpeed(float speedSetting);

  std::span<const engine::Operation> Operations() const override;
};

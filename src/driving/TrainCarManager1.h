// TrainCarManager1: one car of another train, carried by three SplineController1 followers.
#pragma once

#include "driving/SplineController1.h"
#include "driving/TrackCar.h"
#include "driving/TrainManager1.h"

class TrainCarManager1 : public TrackCar<TrainManager1, SplineController1> {
 public:
  // Finds the train above and puts the followers on its Spline1 with the train's Speed.
  void setup();

  std::span<const engine::Operation> Operations() const override;
};

// OthersTrain: a car of another train that its train does not collect. It behaves like TrainCarManager1
// once something calls its set-up; until then it has no train and its spacing does nothing.
#pragma once

#include "driving/SplineController1.h"
#include "driving/TrackCar.h"
#include "driving/TrainManager1.h"

class OthersTrain : public TrackCar<TrainManager1, SplineController1> {
 public:
  void setup();

  std::span<const engine::Operation> Operations() const override;
};

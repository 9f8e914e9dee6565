// TrafficSignalGreen: where the other train ends its crossing. A marker tagged "green" reaching it stops
// that train and turns the lamps back to green.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class TrafficSignalGreen : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Red;
  engine::Ref<engine::GameObject> Green;
  engine::Ref<engine::GameObject> AutoTrain;  // carries an AutoTrainMove

  void OnTriggerEnter(engine::Collider& other) override;
};

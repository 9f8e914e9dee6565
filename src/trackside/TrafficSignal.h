// TrafficSignal: a signal on the line. The player's train passing it turns it red and sets the other
// train in motion; a marker tagged "red" reaching it halts the automatic run of the other trains.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class TrafficSignal : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Red;
  engine::Ref<engine::GameObject> Green;
  engine::Ref<engine::GameObject> AutoTrain;  // carries an AutoTrainMove

  void OnTriggerEnter(engine::Collider& other) override;
};

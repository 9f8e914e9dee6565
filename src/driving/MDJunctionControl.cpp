/*
 * Throws the junction when the lever is let go or stands at 2 beside the train, and clears it
 * while "MyTrain1" is in the trigger.
 */
#include "driving/MDJunctionControl.h"

void MDJunctionControl::DragExit() {
  // Back at 1, the lever no longer meets OnTriggerStay's test for exactly 2.
  if (sliderturn) sliderturn->SetValue(1.0f);
  UseJunction = true;
}

void MDJunctionControl::OnTriggerStay(engine::Collider& other) {
  if (other.CompareTag("MyTrain")) {
    if (sliderturn && sliderturn->value() == 2.0f) {
      UseJunction = true;
      engine::Debug::Log("Slider Ki Value Change Hoi");
    }
  } else if (other.CompareTag("MyTrain1")) {
    UseJunction = false;
    engine::Debug::Log("Last Collider Takraya");
  }
}

std::span<const engine::Operation> MDJunctionControl::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&MDJunctionControl::DragExit>("DragExit")};
  return ops;
}

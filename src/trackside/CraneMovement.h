// CraneMovement: a crane crossing. The crane stands until the player's train passes the signal, then
// swings for one second (its animator enabled) while the lamps show red, and shows green again after.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class CraneMovement : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Red;
  engine::Ref<engine::GameObject> Green;
  engine::Ref<engine::GameObject> MovePart;  // carries an Animator

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  // Scheduled one second after the crane starts; leaves Red as it is.
  void GreenSignal();
  std::span<const engine::Operation> Operations() const override;

 private:
  bool EnableCrane(bool enabled);  // false when MovePart has no animator
};

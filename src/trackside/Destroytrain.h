// Destroytrain: marks an object that goes with the player's train when the crash trigger's `traindestroy`
// switch is set in the scene.
#pragma once

#include "platform/engine/Services.h"

class Destroytrain : public engine::Component {
 public:
  void Update() override;
};

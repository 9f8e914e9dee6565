// FlashLight: dims its object's light by `LightMult` a second until it is dark (a muzzle or blast flash).
#pragma once

#include "platform/engine/Services.h"

class FlashLight : public engine::Component {
 public:
  float LightMult = 2.0f;

  void Update() override;
};

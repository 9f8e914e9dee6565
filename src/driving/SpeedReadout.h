// SpeedReadout: the HUD line that tells the player what the throttle did: the band in force and the
// train's speed, "Band 3   72 km/h" ("Band -" while no band or more than one is selected).
#pragma once

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class SpeedReadout : public engine::Component {
 public:
  engine::Ref<engine::Text> label;

  void LateUpdate() override;

 private:
  int shownBand_ = -2, shownKmh_ = -1;
};

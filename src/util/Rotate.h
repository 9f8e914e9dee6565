// Rotate: orbits its object about the world up axis through `Target`, 0.5 degrees a frame (not scaled by
// the frame time, so the orbit speed follows the frame rate).
#pragma once

#include "platform/engine/Services.h"

class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerFrame = 0.5f;

  engine::Ref<engine::GameObject> Target;

  void Update() override;
};

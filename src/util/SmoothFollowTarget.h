// SmoothFollowTarget: every frame puts its object on `target`, its height scaled by `height`. Despite the
// name nothing is smoothed.
#pragma once

#include "platform/engine/Services.h"

class SmoothFollowTarget : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float height = 1.0f;

  void Update() override;
};

// AutoTrainMove: a crossing train that slides in a straight line towards `target` while enabled. The
// direction is fixed when it starts; it does not stop at the target.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Services.h"

class AutoTrainMove : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float speed = 5.0f;  // world units per second

  void Start() override;
  void Update() override;

 private:
  glm::vec3 normalizeDirection{0.0f};
};

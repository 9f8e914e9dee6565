// TrafficLight: a three-lamp light that shows all three lamps and never changes.
#pragma once

#include "platform/engine/Render.h"
#include "platform/engine/Services.h"

class TrafficLight : public engine::Component {
 public:
  engine::Ref<engine::Light> Red;
  engine::Ref<engine::Light> Green;
  engine::Ref<engine::Light> Yellow;

  void Start() override;
};

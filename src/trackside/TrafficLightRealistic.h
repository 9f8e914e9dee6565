// TrafficLightRealistic: a three-lamp light cycling for as long as it is active, in game time: green 30 s,
// yellow 4 s, red 30 s, green 30 s, yellow 4 s, ...
#pragma once

#include "platform/engine/Render.h"
#include "platform/engine/Services.h"

class TrafficLightRealistic : public engine::Component {
 public:
  engine::Ref<engine::Light> Red;
  engine::Ref<engine::Light> Green;
  engine::Ref<engine::Light> Yellow;

  void Start() override;

 private:
  engine::Routine Cycle();
};

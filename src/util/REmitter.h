// REmitter: an intermittent particle emitter. It plays its particles for a random whole number of seconds
// in [minSec, maxSec), pauses for another such time, and is then ready: a new burst starts at the next
// 1.5 s tick. With equal bounds it waits exactly minSec each time.
#pragma once

#include "platform/engine/Render.h"
#include "platform/engine/Services.h"

class REmitter : public engine::Component {
 public:
  static constexpr float kTick = 1.5f;

  int minSec = 1;
  int maxSec = 12;

  void Start() override;
  void Holder();
  std::span<const engine::Operation> Operations() const override;

 private:
  engine::Routine Timer();
  engine::Ref<engine::ParticleSystem> pS;
  bool isReady = false;
};

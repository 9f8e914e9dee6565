// AutoHorn: a horn zone. The player's train entering it sounds the horn and shows the brake hint for 2 s of
// game time, from the first frame after the entry; a new entry restarts the 2 s. `timeDelay` idles at 10.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class AutoHorn : public engine::Component {
 public:
  static constexpr float kIdle = 10.0f;
  static constexpr float kHint = 2.0f;

  static constexpr engine::Ref<AutoHorn>& instance = shared.AutoHorn.instance;
  static engine::Ref<AutoHorn> Instance() { return instance; }

  engine::Ref<engine::GameObject> ApplyBrake;
  float timeDelay = kIdle;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;
};

// SliderPopUp: a hint zone. The player's train entering it shows the throttle-slider hint for 4 s of game
// time, from the first frame after the entry; a new entry restarts the 4 s. `timeDelay` idles at 10.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class SliderPopUp : public engine::Component {
 public:
  static constexpr float kIdle = 10.0f;
  static constexpr float kHint = 4.0f;

  static constexpr engine::Ref<SliderPopUp>& instance = shared.SliderPopUp.instance;
  static engine::Ref<SliderPopUp> Instance() { return instance; }

  engine::Ref<engine::GameObject> HoldSlider;
  float timeDelay = kIdle;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;
};

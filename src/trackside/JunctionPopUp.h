// JunctionPopUp: a hint zone some way before a junction the route takes. The player's train entering it
// shows the lever hint for 4 s of game time, from the first frame after the entry, long enough at any
// band to throw the lever before the points. `timeDelay` idles at 10.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class JunctionPopUp : public engine::Component {
 public:
  static constexpr float kIdle = 10.0f;
  static constexpr float kHint = 4.0f;

  engine::Ref<engine::GameObject> ThrowLever;
  float timeDelay = kIdle;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;
};

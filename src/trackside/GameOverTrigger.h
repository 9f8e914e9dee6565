// GameOverTrigger, the crash trigger of an obstacle. `traindestroy` is set only in the scene: the
// player's train then destroys itself. The crash behaviour comes with the obstacles.
#pragma once

#include "progress/SharedState.h"
#include "platform/engine/Services.h"

class GameOverTrigger : public engine::Component {
 public:
  static constexpr engine::Ref<GameOverTrigger>& instance = shared.GameOverTrigger.instance;
  static engine::Ref<GameOverTrigger> Instance() { return instance; }

  bool traindestroy = false;

  void Awake() override;
};

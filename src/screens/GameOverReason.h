// GameOverReason: the line on the game-over panel that says what ended the level ("You hit a rock on the
// line"), from the cause the crash trigger left in the shared state. Empty when no crash is on record.
#pragma once

#include <string>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"
#include "progress/SharedState.h"

class GameOverReason : public engine::Component {
 public:
  engine::Ref<engine::Text> label;

  void OnEnable() override;
  void LateUpdate() override;

  static std::string Words(CrashCause cause);
};

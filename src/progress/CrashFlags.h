// CrashFlags: the scene flag of the crash trigger that the player train's driver reads. `GameOverTrigger`
// derives from it and registers itself here in its Awake.
#pragma once

#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class CrashFlags : public engine::Component {
 public:
  static constexpr engine::Ref<CrashFlags>& instance = shared.CrashFlags.instance;
  static const engine::Ref<CrashFlags>& Instance() { return instance; }

  bool traindestroy = false;  // the player's train and the Destroytrain objects destroy themselves
};

// GameOverTrigger, the crash trigger of an obstacle. The player's train touching it brakes, sets off the
// explosion, stops the station passengers where they are, and half a second of game time later hands
// over to the game-over screen; touching it again restarts the half second. `timeDelay` idles at 10.
// `traindestroy` is set only in the scene: the player's train and the Destroytrain objects then destroy
// themselves. `what` is the kind of obstacle it sits on; the one whose countdown ends leaves it in `cause`
// for the game-over panel.
#pragma once

#include <string>

#include "progress/SharedState.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"
#include "progress/CrashFlags.h"

class GameOverTrigger : public CrashFlags {
 public:
  static constexpr float kIdle = 10.0f;
  static constexpr float kCountdown = 0.5f;

  static constexpr engine::Ref<GameOverTrigger>& instance = shared.GameOverTrigger.instance;
  static engine::Ref<GameOverTrigger> Instance() { return instance; }
  static constexpr CrashCause& cause = shared.GameOverTrigger.cause;

  std::string Blast;                   // template of the explosion; one copy a crash
  engine::Ref<engine::GameObject> target;  // where the explosion copy goes
  // traindestroy, the scene flag, is declared in CrashFlags.
  float timeDelay = kIdle;
  CrashCause what = CrashCause::Rock;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;

 private:
  static void StopPassengers();
};

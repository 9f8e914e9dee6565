// GameOver: the cab controls other than the throttle (brake, pause, resume, restart, menu, next scene)
// and the slow-down zone: the player's train entering its trigger drops the throttle to band 1 and
// restarts the speed ramp. On activation it applies the saved "Soundonoff" switch and resets the time scale.
#pragma once

#include "progress/SharedState.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UI.h"
#include "platform/engine/Services.h"

class GameOver : public engine::Component {
 public:
  engine::Ref<engine::Slider> SpeedSlider;  // the same slider as TrainManager::SpeedSlider

  static constexpr bool& brake = shared.GameOver.brake;  // the brake button is held

  void Break();          // brake button pressed
  void NoBreak();        // brake button released
  void PauseButton();    // stops the player's followers and this object's sound
  void ReumeButton();    // starts them again; time scale 1
  void RestarttButton(); // reloads the loaded scene
  void Retry();
  void menu();           // loads scene 0
  void next();           // loads the next scene, or the menu (1) past the end of the build list

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  std::span<const engine::Operation> Operations() const override;
};

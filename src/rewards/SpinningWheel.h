// SpinningWheel: the daily reward wheel. The spin button starts the wheel's motor at a random speed; after
// 3 s at full speed the motor is slowed by a random amount each frame until it stands, and the wheel's
// resting angle picks one of eight rewards, paid by the claim button. A claim locks the spin button for
// 24 hours of the engine's clock while the timer label counts down; the first spin needs no wait.
//
// The claim time is stored under "HELLO" in one fixed form (ClaimTime.h). A stored value that does not
// read back is logged once and counts as no claim.
#pragma once

#include <span>
#include <string>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"
#include "platform/physics2d/WheelJoint2D.h"

class SpinningWheel : public engine::Component {
 public:
  // One sector of the wheel: angles above `above` up to and including `upTo` pay `coins` or `gems`.
  struct Sector {
    float above, upTo;
    int coins, gems;
  };
  // The sector of a resting angle (degrees, 0 up to 360), or nullptr for exactly 0, which no sector covers.
  static const Sector* SectorFor(float angle);

  engine::Ref<engine::GameObject> spinWheelPanel;
  engine::Ref<engine::Text> rewardLabel;
  engine::Ref<engine::Text> timerLabel;
  engine::Ref<engine::GameObject> pivotPoint;  // carries the WheelJoint2D
  engine::Ref<engine::GameObject> spinButton;  // carries the Button
  engine::Ref<engine::GameObject> claimRewardButton;
  engine::Ref<engine::GameObject> wheel;
  int reward = 0;   // coins of the last stop
  int reward1 = 0;  // gems of the last stop
  float timer = 3.0f;
  bool spin = false;
  bool stopSpin = false;
  bool giveinaam = false;

  void SpinPanelShowButton();
  void SpinButton();
  void ClaimReward();
  void TimeCheck();

  void Awake() override;
  void Update() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  physics2d::WheelJoint2D* Joint() const;
  void SetSpinInteractable(bool interactable);

  physics2d::JointMotor2D tempMotor;
  std::string unreadableClaim_;  // the stored text last found unreadable, so it is logged once
};

/*
 * Polls the input on each update and replays it on the HUD widgets, setting their values and
 * firing their own events, or passes it by name to the screen controller. Throttle changes all go
 * through MoveThrottle, which drops them when TakePress refuses.
 */
#include "driving/CabKeys.h"

#include <cmath>

#include "progress/Controls.h"
#include "progress/ScreenRequests.h"

namespace {
void Screens(const char* operation) {
  if (auto gui = ScreenRequests::Instance()) gui->CallOperation(operation);
}
}  // namespace

void CabKeys::MoveThrottle(float value) {
  if (!throttle || !engine::TakePress(*throttle)) return;
  throttle->SetValue(value);
  engine::FireAll(throttle->onDragEnd);
}

void CabKeys::Update() {
  const Controls& c = Controls::Current();
  if (throttle) {
    // Rounding first lands on whole bands: from 2.4, up gives 3 and down gives 1.
    if (c.Pressed(Action::ThrottleUp)) MoveThrottle(std::round(throttle->value()) + 1);
    if (c.Pressed(Action::ThrottleDown)) MoveThrottle(std::round(throttle->value()) - 1);
    const float right = engine::Input::GetAxis("TriggerRight");
    // Only a change above 0.05 since the last accepted reading counts, so a trigger at rest does
    // not undo the keys.
    if (std::abs(right - rightTrigger_) > 0.05f) {
      rightTrigger_ = right;
      MoveThrottle(std::round(right * throttle->maxValue));
    }
  }
  // Only this component's own hold is let go here: a finger on the button is the button's business.
  const bool wantBrake = c.Held(Action::Brake) || engine::Input::GetAxis("TriggerLeft") > 0.5f;
  // A release skips TakePress, so a brake that becomes hidden or locked while held still gets its
  // onRelease.
  if (brake && wantBrake != braking_ && (!wantBrake || engine::TakePress(*brake))) {
    braking_ = wantBrake;
    engine::FireAll(wantBrake ? brake->onPress : brake->onRelease);
  }
  if (lever && c.Pressed(Action::Junction) && engine::TakePress(*lever)) {
    lever->SetValue(lever->maxValue);
    engine::FireAll(lever->onDragEnd);
  }
  if (c.Pressed(Action::Horn)) Screens("Horn");
  if (c.Pressed(Action::Camera1)) Screens("camera1");
  if (c.Pressed(Action::Camera2)) Screens("camera2");
  if (c.Pressed(Action::Camera3)) Screens("camera3");
  if (c.Pressed(Action::Pause)) Screens("OnPause");
}

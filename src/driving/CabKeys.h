// CabKeys: the cab's controls from the keyboard and a gamepad. Each action does what the player's finger
// does on the HUD widget, through the widget's own bindings, so keys and touches can never disagree:
// throttle up/down move the throttle a band and let go of it, the brake key holds the brake button, the
// junction key drags the lever to its end. The horn, the cameras and pause go to the screen controller.
// The right trigger sets the throttle in proportion and the left one holds the brake, when they move.
// Like a finger, a key presses a widget at most once a frame, and not while it is hidden or locked.
#pragma once

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class CabKeys : public engine::Component {
 public:
  engine::Ref<engine::Slider> throttle;
  engine::Ref<engine::Slider> lever;
  engine::Ref<engine::Button> brake;

  void Update() override;

 private:
  void MoveThrottle(float value);
  bool braking_ = false;
  float rightTrigger_ = 0;
};

// SplineController1: the follower of the other trains. It advances by the shared `staticspeed1`.
#pragma once

#include "progress/SharedState.h"
#include "platform/splines/SplineFollower.h"

class SplineController1 : public splines::SplineFollower {
 public:
  static constexpr float& staticspeed1 = shared.SplineController1.staticspeed1;

 protected:
  float StepDistance(float frameDelta) override;
};

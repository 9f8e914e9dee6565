// SplineController1: the follower of the other trains. It advances by the shared `staticspeed1`.
#pragma once

#include "platform/splines/SplineFollower.h"

class SplineController1 : public splines::SplineFollower {
 public:
  static float staticspeed1;

 protected:
  float StepDistance(float frameDelta) override;
};

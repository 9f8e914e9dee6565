// SplineController: the follower that carries the player's train (car bodies and axles) along the track.
// Every update it advances by the shared `staticspeed` that the driver's ramp writes, not by its own speed
// setting; the speed setting only decides whether it moves (non-zero) and which way (its sign).
#pragma once

#include "progress/SharedState.h"
#include "platform/splines/SplineFollower.h"

class SplineController : public splines::SplineFollower {
 public:
  // Distance every follower of the player's train advances per update (mode units).
  static constexpr float& staticspeed = shared.SplineController.staticspeed;

  // Cached extrapolating mode only: after each advance the shared speed becomes acceleration x frame time.
  float acceleration = 1.0f;

 protected:
  float StepDistance(float frameDelta) override;
  void AfterAdvance(float frameDelta) override;
};

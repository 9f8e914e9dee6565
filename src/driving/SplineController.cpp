#include "driving/SplineController.h"


float SplineController::StepDistance(float) { return staticspeed; }

void SplineController::AfterAdvance(float frameDelta) {
  // Overwrites the value for every follower that updates after this one, until the next ramp step.
  if (moveMode == splines::MoveMode::AbsoluteExtrapolate && useCache) staticspeed = acceleration * frameDelta;
}

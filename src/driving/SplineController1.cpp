#include "driving/SplineController1.h"

float SplineController1::staticspeed1 = 0.0f;

float SplineController1::StepDistance(float) { return staticspeed1; }

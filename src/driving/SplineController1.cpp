/*
 * Advances by the shared staticspeed1 whatever frame time is passed in.
 */
#include "driving/SplineController1.h"


float SplineController1::StepDistance(float) { return staticspeed1; }

/*
 * Switches the lamps on once at start; if one reference is missing, none is touched.
 */
#include "trackside/TrafficLight.h"

#include "util/SceneRefs.h"

void TrafficLight::Start() {
  if (!RefsSet(*this, {{"Red", bool(Red)}, {"Green", bool(Green)}, {"Yellow", bool(Yellow)}})) return;
  Yellow->SetEnabled(true);
  Red->SetEnabled(true);
  Green->SetEnabled(true);
}

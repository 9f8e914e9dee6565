/*
 * Checks the three lights once, then hands them to a coroutine that loops without end.
 */
#include "trackside/TrafficLightRealistic.h"

#include "util/SceneRefs.h"

void TrafficLightRealistic::Start() {
  if (!RefsSet(*this, {{"Red", bool(Red)}, {"Green", bool(Green)}, {"Yellow", bool(Yellow)}})) return;
  StartCoroutine(Cycle());
}

engine::Routine TrafficLightRealistic::Cycle() {
  // The first green stands outside the loop, because each pass opens with yellow and closes with
  // its own green: 4 + 30 + 30 = 64 s.
  Yellow->SetEnabled(false);
  Green->SetEnabled(true);
  Red->SetEnabled(false);
  co_await engine::WaitSeconds{30.0f};
  while (true) {
    Yellow->SetEnabled(true);
    Green->SetEnabled(false);
    co_await engine::WaitSeconds{4.0f};
    Red->SetEnabled(true);
    Yellow->SetEnabled(false);
    co_await engine::WaitSeconds{30.0f};
    Green->SetEnabled(true);
    Red->SetEnabled(false);
    co_await engine::WaitSeconds{30.0f};
  }
}

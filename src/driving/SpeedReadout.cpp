/*
 * Shows the selected band and the shared speed converted to km/h: 0.4 per 0.02 s step is 20 m/s,
 * shown as 72.
 */
#include "driving/SpeedReadout.h"

#include <cmath>
#include <string>

#include "driving/TrainManager.h"

void SpeedReadout::LateUpdate() {
  if (!label) return;
  // The shared speed is metres per physics step.
  const int kmh = static_cast<int>(std::lround(TrainManager::Speed / engine::Time::fixedDeltaTime() * 3.6f));
  const int band = TrainManager::SelectedBand();
  // shownBand_ starts at -2, which SelectedBand() does not return, so the first pass writes the
  // text.
  if (band == shownBand_ && kmh == shownKmh_) return;
  shownBand_ = band;
  shownKmh_ = kmh;
  label->text = (band >= 0 ? "Band " + std::to_string(band) : std::string("Band -")) + "   " + std::to_string(kmh) +
                " km/h";
}

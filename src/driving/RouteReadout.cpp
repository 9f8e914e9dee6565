#include "driving/RouteReadout.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace {
// The figure DistanceText shows: equal figures give equal text.
long ShownMetres(float metres) {
  if (!(metres > 0.0f)) return 0;
  return metres < 99.5f ? std::lround(metres) : std::lround(metres / 10.0f) * 10;
}
}  // namespace

std::string RouteReadout::DistanceText(float metres) { return std::to_string(ShownMetres(metres)) + " m"; }

std::string RouteReadout::JunctionText(float metres, bool thrown, const std::string& thrownSide) {
  return "Junction " + DistanceText(metres) + " \xC2\xB7 lever: " + (thrown ? thrownSide : std::string("straight"));
}

SplineController* RouteReadout::Front() {
  if (front_ && front_->gameObject().activeInHierarchy()) return front_.get();
  front_ = nullptr;
  leg_ = 0;
  // The player's front body carries "Respawn"; only the chosen train's box is active.
  if (engine::GameObject* o = engine::FindWithTag("Respawn")) front_ = o->GetComponent<SplineController>();
  return front_.get();
}

void RouteReadout::LateUpdate() {
  SplineController* front = Front();
  if (!front || legs.empty()) return;
  // Never back along the route: a track driven twice is counted where the train is now.
  float at = -1.0f;
  for (std::size_t i = leg_; i < legs.size(); ++i)
    if (legs[i].track && legs[i].track.get() == front->spline()) {
      leg_ = i;
      at = legs[i].offset + std::abs(static_cast<float>(front->position()) - legs[i].entry);
      break;
    }
  if (at < 0.0f) return;  // off the route: keep the last figures

  // Text is made only when the figure shown changes: most frames it does not.
  const long stationMetres = ShownMetres(stationAt - at);
  if (stationLabel && stationMetres != stationMetres_) {
    stationMetres_ = stationMetres;
    const std::string station = "Station " + std::to_string(stationMetres) + " m";
    if (station != shownStation_) stationLabel->text = shownStation_ = station;
  }

  const Junction* next = nullptr;
  for (const Junction& j : junctions)
    if (j.at > at) {
      next = &j;
      break;
    }
  if (!junctionLabel) return;
  engine::GameObject& box = junctionLabel->gameObject();
  if (!next) {
    if (box.activeSelf()) box.SetActive(false);
    shownJunction_.clear();
    junctionShown_ = kNone;
    return;
  }
  if (!box.activeSelf()) box.SetActive(true);
  const bool thrown = next->lever && next->lever->UseJunction;
  const long junctionMetres = ShownMetres(next->at - at);
  const std::size_t index = static_cast<std::size_t>(next - junctions.data());
  if (index != junctionShown_ || junctionMetres != junctionMetres_ || thrown != junctionThrown_) {
    junctionShown_ = index;
    junctionMetres_ = junctionMetres;
    junctionThrown_ = thrown;
    const std::string text = JunctionText(next->at - at, thrown, next->thrownSide);
    if (text != shownJunction_) junctionLabel->text = shownJunction_ = text;
  }
  junctionLabel->color = thrown == next->routeTakesBranch ? setForRoute : setOffRoute;
}

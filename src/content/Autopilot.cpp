#include "content/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "content/GameplayScene.h"
#include "driving/SplineController.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainManager.h"
#include "platform/splines/Spline.h"

namespace content {

namespace {
constexpr float kCruise = 5.0f;        // band 4
constexpr float kApproach = 2.5f;      // band 2
constexpr float kSlow = 1.0f;          // band 1, what a slow-down zone sets
constexpr float kApproachDistance = 120.0f;
constexpr float kSlowAhead = 15.0f;     // the zone sees the front axle before the body reaches it
constexpr float kThrowAhead = 150.0f;  // throw a junction this far before it
constexpr float kThrowLate = 15.0f;    // and never this close: the front axle must still be before it
constexpr float kHoldMargin = 14.0f;   // front body to the crossing path's near edge when stopped
constexpr float kCorridor = 6.0f;      // half width of the line a crossing train must be out of
constexpr int kSettleFrames = 6;       // after the departure the driver needs a step at band 0 first

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

template <class T>
T* WidgetIn(engine::GameObject* hud, const char* name) {
  engine::GameObject* o = Child(hud, name);
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

Autopilot::Autopilot(const LevelData& level) : level_(level), legs_(RouteLegs(level)) {
  for (const RouteLeg& leg : legs_) legTracks_.push_back(TrackObjectName(leg.track));
  for (const RouteLeg& leg : legs_)
    if (leg.throwJunction) cues_.push_back({Cue::Throw, leg.offset});
  for (std::size_t i = 0; i < level.crossings.size(); ++i)
    if (auto d = RouteDistance(legs_, level.crossings[i].crosses.track, level.crossings[i].crosses.at))
      cues_.push_back({Cue::Crossing, *d, 0, static_cast<int>(i)});
  for (const ZoneData& z : level.slowZones)
    if (auto d = RouteDistance(legs_, z.place.track, z.place.at)) cues_.push_back({Cue::Slow, *d, z.length});
  std::sort(cues_.begin(), cues_.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
  station_ = RouteDistance(legs_, level.station.stop.track, level.station.stop.at).value_or(0.0f);
  crossingSeen_.assign(level.crossings.size(), glm::vec3(NAN));
}

void Autopilot::Note(const std::string& what) {
  char where[32];
  std::snprintf(where, sizeof where, " at %.1f", distance_);
  actions_.push_back(what + where);
}

bool Autopilot::Look(engine::World& w) {
  if (!hud_ || !throttle_ || !lever_ || !brake_) {
    engine::GameObject* hud = w.Find(kHudName);
    if (!hud) return false;
    hud_ = hud->GetComponent<engine::Canvas>();
    throttle_ = WidgetIn<engine::Slider>(hud, kThrottleName);
    lever_ = WidgetIn<engine::Slider>(hud, kLeverName);
    brake_ = Child(hud, kBrakeName);
    crossingTrains_.clear();
  }
  if (!driver_) {
    engine::GameObject* layout = w.Find(LayoutName(level_.level));
    for (int box = 1; box <= 4 && !driver_; ++box)
      if (engine::GameObject* train = Child(layout, TrainName(level_.level, box)); train && train->activeInHierarchy())
        driver_ = train->GetComponent<TrainManager>();
    crossingTrains_.clear();
    for (const CrossingData& c : level_.crossings) crossingTrains_.emplace_back(Child(layout, c.id));
  }
  return hud_ && throttle_ && lever_ && brake_ && driver_ && !driver_->Cars.empty() && driver_->Cars.front() &&
         driver_->Cars.front()->Waggon;
}

void Autopilot::Throttle(engine::World& w, float value) {
  if (std::abs(throttle_->value() - value) < 0.05f) return;
  // One pointer: let go of the brake before reaching for the throttle.
  if (braking_) Brake(w, false);
  w.input().DragSlider(*throttle_, value);
  char text[32];
  std::snprintf(text, sizeof text, "throttle %.1f", value);
  Note(text);
}

void Autopilot::Brake(engine::World& w, bool held) {
  if (braking_ == held) return;
  if (held)
    w.input().Press(*brake_);
  else
    w.input().Release(*brake_);
  braking_ = held;
  Note(held ? "brake" : "brake off");
}

// A crossing train is in the way while it is on the line, or moving towards it.
bool Autopilot::CrossingClear(int index) {
  const CrossingData& c = level_.crossings[static_cast<std::size_t>(index)];
  engine::GameObject* train = crossingTrains_[static_cast<std::size_t>(index)].get();
  if (!train || !train->activeInHierarchy()) return true;
  const glm::vec3 now = train->transform().position();
  glm::vec3& seen = crossingSeen_[static_cast<std::size_t>(index)];
  const bool moving = !std::isnan(seen.x) && glm::length(now - seen) > 1e-4f;
  seen = now;
  const glm::vec3 dir = glm::normalize(c.to - c.from);
  const float along = glm::dot(now - c.crosses.position, dir);
  const float reach = c.size.x * 0.5f + kCorridor;
  if (along > reach) return true;         // gone past
  if (std::abs(along) <= reach) return false;  // on the line
  return !moving;                         // still to come: wait only once it is on its way
}

void Autopilot::Act(engine::World& w) {
  if (!Look(w)) return;
  TrainManager* driver = driver_.get();
  const SplineController& front = *driver->Cars.front()->Waggon;

  // Where the train is: the leg whose track the front body is on, never going back along the route.
  const std::string_view track = front.spline() ? std::string_view(front.spline()->gameObject().name()) : std::string_view();
  for (std::size_t i = leg_; i < legs_.size(); ++i)
    if (legTracks_[i] == track) {
      leg_ = i;
      distance_ = legs_[i].offset + std::abs(front.position() - legs_[i].entry);
      break;
    }

  // The departure: the HUD comes back when the driver is released; a moving band chosen before its
  // first step would hand the followers no speed.
  if (phase_ == Phase::Departure) {
    if (!driver->enabled() || !hud_->enabled()) return;
    if (++readyFrames_ < kSettleFrames) return;
    phase_ = Phase::Driving;
    Note("departure");
  }
  if (phase_ == Phase::AtStation) return;

  // Stopping distance: the brake takes the ramp back to its start at the next step, so about two steps'
  // travel.
  const float stopping = 2.0f * std::max(SplineController::staticspeed, 0.0f) + 0.5f;

  // The station: ease down, then stop with the brake held.
  if (distance_ >= station_ - stopping) {
    Throttle(w, 0.0f);
    Brake(w, true);
    phase_ = Phase::AtStation;
    return;
  }

  float wanted = distance_ >= station_ - kApproachDistance ? kApproach : kCruise;
  bool hold = false;
  for (Cue& cue : cues_) {
    if (cue.done) continue;
    switch (cue.kind) {
      case Cue::Throw:
        if (distance_ >= cue.at - kThrowAhead && distance_ < cue.at - kThrowLate) {
          if (braking_) Brake(w, false);
          w.input().DragSlider(*lever_, lever_->maxValue);
          Note("junction");
          cue.done = true;
        } else if (distance_ >= cue.at) {
          cue.done = true;
        }
        break;
      case Cue::Crossing: {
        const float holdAt = cue.at - kHoldMargin - level_.crossings[static_cast<std::size_t>(cue.crossing)].size.z * 0.5f;
        if (distance_ > holdAt + stopping + 1.0f) {
          cue.done = distance_ > cue.at + 50.0f;  // past it: only watch until the train is clear of it
          break;
        }
        if (distance_ >= holdAt - kApproachDistance) wanted = std::min(wanted, kApproach);
        if (distance_ >= holdAt - stopping && !CrossingClear(cue.crossing)) hold = true;
        else if (distance_ >= holdAt - kApproachDistance) CrossingClear(cue.crossing);  // keep watching it move
        break;
      }
      case Cue::Slow:
        if (distance_ >= cue.at + cue.length) cue.done = true;
        else if (distance_ >= cue.at - kSlowAhead) wanted = std::min(wanted, kSlow);
        break;
    }
  }

  if (hold) {
    if (phase_ != Phase::Waiting) {
      Throttle(w, 0.0f);
      Brake(w, true);
      phase_ = Phase::Waiting;
    }
    return;
  }
  if (phase_ == Phase::Waiting) phase_ = Phase::Driving;
  Throttle(w, wanted);
}

}  // namespace content

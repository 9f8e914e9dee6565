#include "content/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "driving/MDJunctionControl.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"
#include "platform/splines/Spline.h"
#include "trackside/GameOverTrigger.h"

namespace content {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kTrailStep = 0.5f;  // metres between recorded places
constexpr float kTrailSpare = 40.0f;
constexpr int kMaxHops = 32;  // junctions and follow-ups walked in one look ahead
constexpr int kCrashDepth = 4;  // above the station cameras (3), below the departure camera (5)

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}

glm::vec3 Unit(const glm::vec3& v, const glm::vec3& otherwise) {
  const float l = glm::length(v);
  return l > 1e-4f ? v / l : otherwise;
}

// The point `d` along `s`, carried on straight past either end. `hint` is where on the curve's table the
// last answer was, so a point that moves along with the train is found without a search.
glm::vec3 Extended(const splines::Spline& s, double d, int& hint) {
  const double length = s.Length();
  if (d < 0.0) return s.PositionAtDistance(0.0) + s.TangentAtDistance(0.0) * static_cast<float>(d);
  if (d > length) return s.PositionAtDistance(length) + s.TangentAtDistance(length) * static_cast<float>(d - length);
  return s.curve().SampleAtDistance(d, hint).position;
}

glm::vec3 Extended(const splines::Spline& s, double d) {
  int hint = -1;
  return Extended(s, d, hint);
}
}  // namespace

void ChaseCamera::Spring::Step(const glm::vec3& target, float omega, float dt) {
  // The exact solution over dt for a target that holds still meanwhile, so the frame rate does not matter.
  const glm::vec3 e = x - target;
  const glm::vec3 k = (v + omega * e) * dt;
  const float decay = std::exp(-omega * dt);
  x = target + (e + k) * decay;
  v = (v - omega * k) * decay;
}

glm::vec3 ChaseCamera::AlongRoute(const splines::SplineFollower& follower, float metres) {
  int hint = -1;
  return AlongRoute(follower, metres, hint);
}

glm::vec3 ChaseCamera::AlongRoute(const splines::SplineFollower& follower, float metres, int& hint) {
  splines::Spline* s = follower.spline();
  if (!s || !s->EnsureInitialized()) return follower.transform().position();
  double d = follower.where().distance;
  int dir = follower.direction();
  double left = std::max(0.0f, metres);
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const int n = s->controlPointCount();
    // The next point strictly ahead: the train reaches a point by moving onto it, never by standing on it.
    // Points are in increasing distance: bisect for the first one past d (ahead) or at or past it (behind).
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const double at = s->DistanceOfControlPoint(mid);
      if (dir > 0 ? at <= d : at < d)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int next = dir > 0 ? (lo < n ? lo : -1) : lo - 1;
    if (next < 0) return Extended(*s, d + dir * left, hint);
    const double gap = std::abs(s->DistanceOfControlPoint(next) - d);
    if (gap > left) return Extended(*s, d + dir * left, hint);
    left -= gap;
    d = s->DistanceOfControlPoint(next);
    splines::ControlPoint* point = s->controlPoint(next);
    if (!point) return Extended(*s, d + dir * left, hint);
    splines::ControlPoint* onto = nullptr;
    splines::Heading heading = splines::Heading::Auto;
    if (auto* junction = point->GetMetadata<MDJunctionControl>(); junction && junction->UseJunction) {
      const auto others = point->ConnectedPoints();
      if (!others.empty()) onto = others.front();
    }
    const bool atEnd = dir > 0 ? next == n - 1 : next == 0;
    if (!onto && atEnd && point->followUp()) {
      onto = point->followUp();
      heading = point->followUpHeading();
    }
    if (!onto) {
      if (atEnd) return Extended(*s, d + dir * left, hint);
      continue;
    }
    splines::Spline* to = onto->spline();
    if (!to || !to->EnsureInitialized()) return Extended(*s, d + dir * left, hint);
    dir = splines::ResolveHeading(*onto, heading, dir);
    s = to;
    d = onto->distance();
  }
  return Extended(*s, d, hint);
}

void ChaseCamera::Start() {
  // Where the camera stands and what it looks at are for the picture alone; nobody sees a headless run,
  // so there the view does not take part in the frame at all.
  if (!engine::World::Current().settings().drawn) {
    SetEnabled(false);
    return;
  }
  if (!Target) return;
  SeedTrail();
  glm::vec3 eye, look;
  Wanted(eye, look);
  eye_ = {eye, glm::vec3(0.0f)};
  look_ = {look, glm::vec3(0.0f)};
  started_ = true;
  Place(Target->transform().position());
}

void ChaseCamera::LateUpdate() {
  if (!Target) return;
  if (!started_) {
    Start();
    return;
  }
  const glm::vec3 loco = Target->transform().position();
  Record(loco);
  WatchForCrash();
  // A view nobody looks through keeps only its trail; chosen again, it takes its place at once, as a cut.
  if (!camera_) camera_ = GetComponent<engine::Camera>();
  const engine::Camera* camera = camera_.get();
  if (camera && !camera->enabled()) {
    idle_ = true;
    return;
  }
  glm::vec3 eye, look;
  Wanted(eye, look);
  if (idle_) {
    eye_ = {eye, glm::vec3(0.0f)};
    look_ = {look, glm::vec3(0.0f)};
    idle_ = false;
  } else {
    const float dt = engine::Time::deltaTime();
    const float omega = (crash_ ? 4.0f : 2.0f) / std::max(0.01f, smoothTime);
    eye_.Step(eye, omega, dt);
    look_.Step(look, omega, dt);
  }
  Place(loco);
}

// Before the train has moved there is no trail: the track behind the start stands in for it.
void ChaseCamera::SeedTrail() {
  trail_.clear();
  oldest_ = 0;
  trailLength_ = 0.0;
  const glm::vec3 loco = Target->transform().position();
  splines::Spline* s = Target->spline();
  const float reach = std::max({view.behind, coveredView.behind, 0.0f}) + kTrailSpare;
  if (s && s->EnsureInitialized()) {
    const double d = Target->where().distance;
    const int dir = Target->direction();
    for (float back = reach; back > 0.0f; back -= 2.0f) Push(Extended(*s, d - dir * back));
  }
  Push(loco);
}

void ChaseCamera::Push(const glm::vec3& at) {
  Mark m{at};
  if (trail_.size() > oldest_) {
    const glm::vec3 step = at - trail_.back().at;
    m.length = glm::length(step);
    if (m.length >= 1e-4f) m.heading = step / m.length;
    trailLength_ += m.length;
  }
  trail_.push_back(m);
}

void ChaseCamera::Record(const glm::vec3& at) {
  if (trail_.size() == oldest_ || glm::length(at - trail_.back().at) >= kTrailStep) Push(at);
  const float keep = std::max({view.behind, coveredView.behind, 0.0f}) + kTrailSpare;
  // Drop the oldest places while the rest still reach far enough back.
  while (trail_.size() > oldest_ + 1 && trailLength_ - trail_[oldest_ + 1].length >= keep) {
    trailLength_ -= trail_[oldest_ + 1].length;
    trail_[++oldest_].length = 0.0f;
  }
  if (oldest_ > 256 && oldest_ * 2 > trail_.size()) {
    trail_.erase(trail_.begin(), trail_.begin() + static_cast<std::ptrdiff_t>(oldest_));
    oldest_ = 0;
  }
}

glm::vec3 ChaseCamera::Behind(const glm::vec3& from, float metres, glm::vec3* direction) const {
  glm::vec3 newer = from;
  glm::vec3 heading = Target ? Target->transform().forward() : glm::vec3(0, 0, 1);
  float left = metres;
  // Once `newer` is a place of the trail, the step to the one before it is already measured.
  std::size_t newerMark = static_cast<std::size_t>(-1);
  for (std::size_t i = trail_.size(); i-- > oldest_;) {
    if (newerMark == i + 1) {
      // From a place of the trail back, only the lengths are read until the step that holds the point.
      std::size_t k = i + 1;  // `newer` is trail_[k]
      bool tiny = false;
      for (; k > oldest_; --k) {
        const float l = trail_[k].length;
        if (l < 1e-4f) {
          tiny = true;
          break;
        }
        if (l >= left) {
          if (direction) *direction = trail_[k].heading;
          return trail_[k].at - trail_[k].heading * left;
        }
        left -= l;
      }
      if (k != i + 1) heading = trail_[k + 1].heading;
      newer = trail_[k].at;
      if (!tiny) break;  // walked back to the oldest place
      // A step too short for a heading is passed over: the next is measured from trail_[k] itself.
      newerMark = k;
      i = k - 1;
      continue;
    }
    const glm::vec3 older = trail_[i].at;
    const float l = glm::length(newer - older);
    if (l < 1e-4f) continue;
    heading = (newer - older) / l;
    if (l >= left) {
      if (direction) *direction = heading;
      return newer - heading * left;
    }
    left -= l;
    newer = older;
    newerMark = i;
  }
  if (direction) *direction = heading;
  return newer - heading * left;
}

bool ChaseCamera::NearTunnel(const glm::vec3& at) const {
  for (const Tunnel& t : tunnels) {
    const glm::vec3 span = Flat(t.to - t.from);
    const float length = glm::length(span);
    if (length < 1e-3f) continue;
    const glm::vec3 along = span / length;
    const glm::vec3 rel = Flat(at - t.from);
    const float s = glm::dot(rel, along);
    const float across = glm::length(rel - along * s);
    if (across <= t.width * 0.5f + 2.0f && s >= -tunnelApproach && s <= length + tunnelApproach) return true;
  }
  return false;
}

// The crash trigger that was touched is counting down its half second; its target is where the blast is.
void ChaseCamera::WatchForCrash() {
  if (crash_) return;
  const std::uint64_t frame = engine::Time::frameCount();
  // A view that has looked in this frame already answers for the others.
  if (const ChaseCamera* lead = crashWatch.get(); lead && lead->watchedFrame_ == frame && lead->isActiveAndEnabled()) {
    if (lead->crash_) SeeCrash(lead->crashAt_);
    watchedFrame_ = frame;
    return;
  }
  watchedFrame_ = frame;
  for (GameOverTrigger* trigger : engine::Active<GameOverTrigger>()) {
    if (trigger->timeDelay > GameOverTrigger::kCountdown || !trigger->target) continue;
    SeeCrash(trigger->target->transform().position());
    return;
  }
}

void ChaseCamera::SeeCrash(const glm::vec3& at) {
  crash_ = true;
  crashAt_ = at;
  // The chosen view shows the crash even where a station camera had taken over (a train driven
  // through its station into the buffer stop); the departure camera stays above it.
  if (auto* camera = GetComponent<engine::Camera>(); camera && camera->enabled()) camera->depth = kCrashDepth;
}

void ChaseCamera::Wanted(glm::vec3& eye, glm::vec3& look) {
  const glm::vec3 loco = Target->transform().position();
  // Judged on the locomotive and on the long view's anchor, which do not move with the choice.
  glm::vec3 longDirection;
  const glm::vec3 longAnchor = Behind(loco, view.behind, &longDirection);
  covered_ = !tunnels.empty() && (NearTunnel(loco) || NearTunnel(longAnchor));
  const View& v = covered_ ? coveredView : view;
  glm::vec3 anchor, direction;
  if (v.behind > 0.0f && !covered_) {
    anchor = longAnchor;
    direction = longDirection;
  } else if (v.behind > 0.0f) {
    anchor = Behind(loco, v.behind, &direction);
  } else {
    anchor = AlongRoute(*Target, -v.behind, hints_[0]);
    direction = AlongRoute(*Target, -v.behind + 1.0f, hints_[1]) - anchor;
  }
  const glm::vec3 right = Unit(glm::cross(kUp, Flat(direction)), glm::vec3(1, 0, 0));
  glm::vec3 eyeAt = anchor + kUp * v.height + right * v.side;
  glm::vec3 lookAt = (v.lookAhead > 0.0f ? AlongRoute(*Target, v.lookAhead, hints_[2]) : loco) + kUp * v.lookHeight;
  if (crash_) {
    eyeAt += kUp * crashRise;
    lookAt = crashAt_ + kUp * 1.5f;
  }
  eye = eyeAt - loco;
  look = lookAt - loco;
}

void ChaseCamera::Place(const glm::vec3& loco) {
  const glm::vec3 at = loco + eye_.x;
  const glm::vec3 towards = loco + look_.x - at;
  if (glm::length(towards) > 1e-3f) transform().SetPositionAndRotation(at, splines::FacingAlong(towards));
  else transform().SetPosition(at);
}

}  // namespace content

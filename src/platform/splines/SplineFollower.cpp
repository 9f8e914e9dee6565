#include "platform/splines/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <string>

#include "platform/engine/Assert.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Services.h"
#include "platform/splines/Spline.h"

namespace splines {
namespace {

// A runaway walk (a loop around a tiny spline, listeners bouncing between points) stops here.
constexpr int kMaxLegs = 4096;
// Floor for world units per fraction in AbsoluteExtrapolate, so a doubled point does not divide by zero.
constexpr double kMinRate = 1e-6;

}  // namespace

glm::quat FacingAlong(const glm::vec3& z) {
  const float h2 = z.x * z.x + z.z * z.z;
  const float l2 = h2 + z.y * z.y;
  if (!(h2 > 2e-3f * l2)) {
    // Nearly vertical: the heading is lost, so +x goes along world x instead.
    const glm::vec3 f = glm::normalize(z);
    const glm::vec3 x = glm::normalize(glm::cross(glm::vec3(0, 0, 1), f));
    return glm::quat_cast(glm::mat3(x, glm::cross(f, x), f));
  }
  // Yaw about world y onto the heading, then pitch about the car's x. The half-angle quaternion of an angle
  // with cosine a/r and sine b/r is along (r + a, b); for the yaw near half a turn the same direction is
  // (b, r - a), which does not cancel. One normalisation at the end, no trigonometry, no division chain.
  const float h = std::sqrt(h2), l = std::sqrt(l2);
  const float yw = z.z >= 0.0f ? h + z.z : z.x, ys = z.z >= 0.0f ? z.x : h - z.z;
  const float pw = l + h, px = -z.y;
  const glm::quat q(yw * pw, yw * px, ys * pw, -ys * px);  // (w, x, y, z)
  return q * (1.0f / std::sqrt((yw * yw + ys * ys) * (pw * pw + px * px)));
}

// ---- FollowerEvent ----

void FollowerEvent::Follow(ControlPoint& target, Heading heading) {
  if (!follower.Follow(target, heading)) return;
  spline = follower.spline();
  position = follower.fraction_;
  followed_ = true;
}

void SplineFollower::FollowUp(FollowerEvent& event) {
  if (!event.controlPoint) return;
  if (ControlPoint* next = event.controlPoint->followUp()) event.Follow(*next, event.controlPoint->followUpHeading());
}

// ---- engine callbacks ----

void SplineFollower::Start() {
  if (playOnStart)
    Play();
  else if (Ready())
    Place();
}

void SplineFollower::SetUpdateIn(UpdateIn phase) {
  if (phase == updateIn_) return;
  updateIn_ = phase;
  RelistPhases();
}

std::uint32_t SplineFollower::ListedPhases(std::uint32_t overridden) const {
  constexpr std::uint32_t kTicks = engine::kCbAfterFixedUpdate | engine::kCbAfterUpdate | engine::kCbAfterLateUpdate;
  const std::uint32_t tick = updateIn_ == UpdateIn::PhysicsStep ? engine::kCbAfterFixedUpdate
                             : updateIn_ == UpdateIn::Frame     ? engine::kCbAfterUpdate
                                                                : engine::kCbAfterLateUpdate;
  return (overridden & ~kTicks) | tick;
}

void SplineFollower::AfterFixedUpdate() { Tick(UpdateIn::PhysicsStep); }
void SplineFollower::AfterUpdate() { Tick(UpdateIn::Frame); }
void SplineFollower::AfterLateUpdate() { Tick(UpdateIn::AfterFrame); }

void SplineFollower::Tick(UpdateIn phase) {
  if (updateIn_ != phase) return;  // changed this frame: the lists follow at its end
  if (speed_ == 0.0f && !forced_) return;
  if (!playing_ || paused || !Ready()) return;
  forced_ = false;
  if (speed_ != 0.0f) {
    const float frameDelta = engine::Time::deltaTime();
    const float step = StepDistance(frameDelta);
    SA_ASSERT(std::isfinite(step), "SplineFollower::StepDistance returned NaN or infinity");
    if (step != 0.0f) {
      const double amount = std::abs(step);
      const int stepSign = step < 0.0f ? -1 : 1;
      if (!AdvanceWithinSpan(amount, stepSign)) Move(amount, stepSign);
    }
    AfterAdvance(frameDelta);
  }
  Place();
}

float SplineFollower::StepDistance(float frameDelta) { return std::abs(speed_) * frameDelta; }

// ---- spline ----

void SplineFollower::ApplyPending() {
  const Placement p = *pending_;
  pending_.reset();
  Apply(p);
}

void SplineFollower::SetSpline(Spline* spline) {
  if (spline_.get() == spline) return;
  const Placement carry = playing_ ? Placement{position(), false} : initial_;
  spline_ = spline;
  pending_ = carry;
  ++epoch_;
  if (Ready()) Place();
}

bool SplineFollower::Follow(ControlPoint& target, Heading heading) {
  Spline* s = target.spline();
  if (!s || !s->EnsureInitialized() || target.index() < 0) {
    engine::Debug::Log("SplineFollower '" + gameObject().name() + "': cannot follow control point '" +
                target.gameObject().name() + "', it is not on an initialised spline");
    return false;
  }
  direction_ = ResolveHeading(target, heading, direction_);
  spline_ = s;
  pending_.reset();
  fraction_ = s->FractionOfControlPoint(target.index());
  distance_ = s->DistanceOfControlPoint(target.index());
  sampled_ = false;
  if (!playing_) initial_ = {distance_, false};
  ++epoch_;
  Place();
  return true;
}

// ---- speed ----

void SplineFollower::SetSpeed(float speed) {
  SA_ASSERT(!std::isnan(speed), "SplineFollower::SetSpeed got NaN");
  speed_ = speed;
  direction_ = speed < 0.0f ? -1 : 1;
  forced_ = true;
}

// ---- position ----

double SplineFollower::ToDistance(const Placement& p) const {
  const Spline* s = spline_.get();
  const bool known = s && s->IsInitialized();
  if (!p.relative) return known ? std::clamp(p.value, 0.0, s->Length()) : std::max(p.value, 0.0);
  return known ? s->DistanceAtFraction(p.value, useCache) : 0.0;
}

double SplineFollower::ToFraction(const Placement& p) const {
  const Spline* s = spline_.get();
  const bool known = s && s->IsInitialized();
  if (p.relative) return std::clamp(p.value, 0.0, 1.0);
  return known ? s->FractionAtDistance(p.value, useCache) : 0.0;
}

SplineFollower::Placement SplineFollower::Current() const {
  if (pending_) return *pending_;
  if (spline_ && spline_->IsInitialized())
    return ByDistance() ? Placement{distance_, false} : Placement{fraction_, true};
  return initial_;
}

SplineFollower::Where SplineFollower::WhereUnplaced() const {
  return {spline_.get(), ToDistance(Current()), ToFraction(Current())};
}

double SplineFollower::initialPosition() const { return ToDistance(initial_); }

void SplineFollower::SetPosition(double distance) {
  SA_ASSERT(!std::isnan(distance), "SplineFollower::SetPosition got NaN");
  SetPlacement({distance, false});
}

void SplineFollower::SetRelativePosition(double fraction) {
  SA_ASSERT(!std::isnan(fraction), "SplineFollower::SetRelativePosition got NaN");
  SetPlacement({fraction, true});
}

void SplineFollower::SetPlacement(const Placement& p) {
  if (!playing_) initial_ = p;
  ++epoch_;
  // On a ready spline the placement applies at once; it waits only for a spline that is not.
  Spline* s = spline_.get();
  if (!s || !s->EnsureInitialized()) {
    pending_ = p;
    return;
  }
  pending_.reset();
  Apply(p);
  Place();
}

void SplineFollower::Apply(const Placement& p) {
  const Spline& s = *spline_;
  if (p.relative)
    SetFraction(s, std::clamp(p.value, 0.0, 1.0));
  else
    SetDistance(s, std::clamp(p.value, 0.0, s.Length()));
}

void SplineFollower::SetCoord(const Spline& s, double x) {
  if (ByDistance())
    SetDistance(s, x);
  else
    SetFraction(s, x);
}

void SplineFollower::SetDistance(const Spline& s, double d) {
  distance_ = d;
  if (!useCache) {
    fraction_ = s.FractionAtDistance(d, false);
    sampled_ = false;
    return;
  }
  TakeSample(s, d);
}

void SplineFollower::SetFraction(const Spline& s, double f) {
  fraction_ = f;
  distance_ = s.DistanceAtFraction(f, useCache);
  sampled_ = false;
}

void SplineFollower::Warp(double distance) {
  SA_ASSERT(!std::isnan(distance), "SplineFollower::Warp got NaN");
  if (!Ready()) {
    engine::Debug::Log("SplineFollower '" + gameObject().name() + "': Warp ignored, no initialised spline");
    return;
  }
  const double length = spline_->Length();
  double d = distance_ + distance;
  if (d < 0.0 || d > length) {
    switch (clamp) {
      case Clamp::Clamp:
        d = std::clamp(d, 0.0, length);
        break;
      case Clamp::Loop:
        d = length > 0.0 ? d - std::floor(d / length) * length : 0.0;
        break;
      case Clamp::PingPong: {
        if (length <= 0.0) {
          d = 0.0;
          break;
        }
        const double bounces = std::floor(d / length);
        const double rest = d - bounces * length;
        const bool odd = std::fmod(std::abs(bounces), 2.0) == 1.0;
        d = odd ? length - rest : rest;
        if (odd) direction_ = -direction_;
        break;
      }
    }
  }
  SetPlacement({d, false});
}

// ---- playing ----

void SplineFollower::Play() {
  if (playing_) return;
  playing_ = true;
  SetPlacement(initial_);
}

void SplineFollower::Stop() {
  if (!playing_) return;
  playing_ = false;
  initial_ = Current();
  ++epoch_;
}

// ---- moving ----

bool SplineFollower::Interrupted(const Spline& s, std::uint64_t epoch) const {
  return epoch_ != epoch || spline_.get() != &s || !playing_ || paused;
}

bool SplineFollower::RaisePointReached(Spline& s, int index, std::uint64_t epoch) {
  ControlPoint* point = s.controlPoint(index);
  if (!point) return false;
  FollowerEvent event{*this, point, &s, fraction_};
  onControlPointReached.Invoke(event);
  return Interrupted(s, epoch);
}

bool SplineFollower::RaiseEndReached(Spline& s, int sign, std::uint64_t epoch) {
  FollowerEvent event{*this, s.controlPoint(sign > 0 ? s.controlPointCount() - 1 : 0), &s, fraction_};
  onEndReached.Invoke(event);
  return Interrupted(s, epoch);
}

void SplineFollower::Move(double amount, int stepSign) {
  if (AdvanceWithinSpan(amount, stepSign)) return;
  for (int leg = 0; amount > 0.0; ++leg) {
    if (leg == kMaxLegs) {
      engine::Debug::Log("SplineFollower '" + gameObject().name() + "': advance cut short after " + std::to_string(kMaxLegs) +
                  " passes over spline ends or follows");
      return;
    }
    if (leg > 0 && !Ready()) return;  // Tick made sure of the first
    Spline* const current = spline_.get();
    if (!current) return;
    Spline& s = *current;
    const double end = ByDistance() ? s.Length() : 1.0;
    if (end <= 0.0) return;
    // Step units per unit of coordinate; only AbsoluteExtrapolate moves in different ones.
    const double rate =
        moveMode == MoveMode::AbsoluteExtrapolate ? std::max(s.RateAtFraction(fraction_, useCache), kMinRate) : 1.0;
    const int sign = direction_ * stepSign;
    const std::uint64_t epoch = epoch_;
    const double x0 = Coord();
    const double x1 = x0 + static_cast<double>(sign) * (rate == 1.0 ? amount : amount / rate);
    // Still between the two points of the last advance: nothing to raise and no end to pass.
    if (&s == spanSpline_ && s.version() == spanVersion_ && ByDistance() == spanByDistance_ && spanLo_ <= x0 &&
        x0 <= spanHi_ && spanLo_ < x1 && x1 < spanHi_) {
      SetCoord(s, x1);
      return;
    }
    double x = x0;

    bool interrupted = false;
    const int n = s.controlPointCount();
    auto pointAt = [&](int i) { return ByDistance() ? s.DistanceOfControlPoint(i) : s.FractionOfControlPoint(i); };
    // Points are in increasing coordinate order: find the first one strictly ahead by bisection.
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (sign > 0 ? pointAt(mid) <= x0 : pointAt(mid) < x0)
        lo = mid + 1;
      else
        hi = mid;
    }
    for (int i = sign > 0 ? lo : lo - 1; i >= 0 && i < n && !interrupted; i += sign) {
      const double xi = pointAt(i);
      if (sign > 0 ? xi > x1 : xi < x1) break;
      amount = std::max(0.0, amount - std::abs(xi - x) * rate);
      x = xi;
      SetCoord(s, xi);
      interrupted = RaisePointReached(s, i, epoch);
    }
    if (interrupted) {
      if (!playing_ || paused) return;
      continue;
    }

    const bool pastEnd = sign > 0 ? x1 >= end : x1 <= 0.0;
    if (!pastEnd) {
      SetCoord(s, x1);
      RememberSpan(s, x1);
      return;
    }
    const double endX = sign > 0 ? end : 0.0;
    amount = std::max(0.0, amount - std::abs(endX - x) * rate);
    SetCoord(s, endX);
    if (x0 != endX && RaiseEndReached(s, sign, epoch)) {
      if (!playing_ || paused) return;
      continue;
    }
    if (amount <= 0.0) return;
    switch (clamp) {
      case Clamp::Clamp:
        return;
      case Clamp::Loop:
        SetCoord(s, sign > 0 ? 0.0 : end);
        break;
      case Clamp::PingPong:
        direction_ = -direction_;
        break;
    }
  }
}

void SplineFollower::RememberSpan(const Spline& s, double x) {
  auto pointAt = [&](int i) { return ByDistance() ? s.DistanceOfControlPoint(i) : s.FractionOfControlPoint(i); };
  // The last point at or behind x, and the one after it.
  int lo = 0, hi = s.controlPointCount();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (pointAt(mid) <= x)
      lo = mid + 1;
    else
      hi = mid;
  }
  spanSpline_ = &s;
  spanVersion_ = s.version();
  spanByDistance_ = ByDistance();
  if (lo <= 0 || lo >= s.controlPointCount()) {
    spanLo_ = 1.0;
    spanHi_ = 0.0;  // empty: the next advance takes the long way
    return;
  }
  spanLo_ = pointAt(lo - 1);
  spanHi_ = pointAt(lo);
}

void SplineFollower::Place() {
  const Spline* s = spline_.get();
  if (!s || !s->IsInitialized()) return;
  engine::Transform& t = transform();
  const bool fresh = sampled_ && sampledVersion_ == s->version() && useCache;
  const glm::vec3 position = fresh ? sampledPosition_ : s->PositionAtFraction(fraction_, useCache);
  if (!orientToPath) {
    t.SetPosition(position);
    return;
  }
  const glm::vec3 tangent = fresh ? sampledDirection_ : s->TangentAtFraction(fraction_, useCache);
  const glm::vec3 facing = tangent * static_cast<float>(direction_);
  // Along straight track, or standing, the direction changes by rounding only: below a microradian the
  // rotation is kept (a hundredth of a millimetre at the end of a car).
  const glm::vec3 turn = facing - facing_;
  if (glm::dot(turn, turn) > 1e-12f) {
    facing_ = facing;
    turned_ = true;
  }
  // The rotation is worked out when something looks at it: most followers' objects are only moved.
  if (turned_)
    t.SetPositionAndFacing(position, facing_, &FacingAlong);
  else
    t.SetPositionAndRotation(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace splines

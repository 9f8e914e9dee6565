// SplineFollower: moves its object along a Spline, raising events at control points and at the ends.
//
// Each update it advances once, in the phase chosen by updateIn(), by StepDistance(frameDelta) in the
// units of `moveMode`, then places its object on the spline (world position, and facing along the
// tangent times direction() when `orientToPath`). It runs after every game component of that phase, so
// game code sets speeds in Update/FixedUpdate and sees the result next phase.
//
// Update rule: it advances when speed() != 0, and places its object when speed() != 0 or an update was
// forced (SetSpeed forces one), in both cases only while isPlaying() and not `paused`. A follower whose
// speed setting is 0 never moves, whatever StepDistance would return.
//
// Crossing rule: moving forward from p0 to p1, the control point at x is reached when p0 < x <= p1
// (backward: p1 <= x < p0), x and p in the mode's coordinate (fraction for Relative and
// AbsoluteExtrapolate, distance for AbsolutePrecise). So a point is never reached by standing on it, nor
// again when leaving it; points crossed in one advance are reported one by one in travel order, the
// follower standing on each while its listeners run. The end reached in the direction of travel follows
// the same rule and is raised after that end point's own event, before clamping applies; landing exactly on
// an end reaches it, and looping or bouncing starts with the next step beyond it. A follow (or any
// change of spline, position, play state) made by a listener ends the walk on the old spline; what is left
// of the advance goes on from the new place, in the new direction (a Stop or pause drops it).
//
// Units: distances are world units along the spline, fractions the curve parameter (see Curve.h); both are
// kept in double, so a follower kilometres out still moves by exactly the steps it is given.
// Position setters clamp to the spline. NaN speeds, positions, warps and steps are programmer errors and
// asserted, like other misuse. Without an initialised spline the follower keeps the values set and does
// nothing else; they apply once the spline is ready.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Curve.h"
#include "platform/splines/Spline.h"
#include "platform/engine/Event.h"

namespace splines {

class SplineFollower;
class Spline;

enum class MoveMode {
  Relative,             // steps are fractions of the spline (uneven speed where points are uneven)
  AbsoluteExtrapolate,  // steps are world units, turned into a fraction by the rate where the step starts
  AbsolutePrecise,      // steps are world units measured along the spline
};

// What happens when an advance runs past an end (after the end event, if no listener followed): stop
// there, jump to the other end and go on (for tracks whose ends meet), or turn round.
enum class Clamp { Clamp, Loop, PingPong };

enum class UpdateIn {
  Frame,        // AfterUpdate, frame delta
  AfterFrame,   // AfterLateUpdate, frame delta
  PhysicsStep,  // AfterFixedUpdate, once per physics step, fixed delta
};

// Handed to control-point and end listeners; valid only during the call.
struct FollowerEvent {
  FollowerEvent(SplineFollower& follower, ControlPoint* controlPoint, Spline* spline, double position)
      : follower(follower), controlPoint(controlPoint), spline(spline), position(position) {}

  SplineFollower& follower;
  ControlPoint* controlPoint;  // the point reached; for the end event, that end's point
  Spline* spline;              // spline of the event; after Follow, the target's
  double position;             // fraction on `spline`; after Follow, the target's

  // Moves the follower onto `target` (direction from `heading`, see Heading); the rest of the current
  // advance continues there. A target not on an initialisable spline is logged and ignored.
  void Follow(ControlPoint& target, Heading heading = Heading::Auto);
  bool followed() const { return followed_; }

 private:
  bool followed_ = false;
};

// The rotation that faces along `forward` (any non-zero length) with no roll: +z along it, +x level, +y up.
glm::quat FacingAlong(const glm::vec3& forward);

class SplineFollower : public engine::Component {
 public:
  // ---- settings (read at each update) ----
  MoveMode moveMode = MoveMode::AbsolutePrecise;
  Clamp clamp = Clamp::Clamp;
  bool useCache = true;  // table lookups; false evaluates the curve exactly (same motion within ~1 mm)
  bool orientToPath = true;
  bool playOnStart = true;
  bool paused = false;

  // Listeners live on the follower, so they stay when it changes spline; each dies with its owner.
  engine::Event<FollowerEvent> onControlPointReached;
  engine::Event<FollowerEvent> onEndReached;

  // The default follow-up, for onEndReached: if the end point names a follow-up, follow it with the
  // point's follow-up heading. Bind with onEndReached.AddListener(owner, &SplineFollower::FollowUp).
  static void FollowUp(FollowerEvent& event);

  // The phase it advances in. The follower is listed in that phase only; a change after it has woken
  // takes effect from the next frame.
  UpdateIn updateIn() const { return updateIn_; }
  void SetUpdateIn(UpdateIn phase);

  // ---- engine callbacks ----
  void Start() override;
  void AfterFixedUpdate() override;
  void AfterUpdate() override;
  void AfterLateUpdate() override;
  std::uint32_t ListedPhases(std::uint32_t overridden) const override;

  // ---- spline ----
  // No-op when already on `spline`. Otherwise keeps the position in world units (clamped); nullptr detaches.
  void SetSpline(Spline* spline);
  Spline* spline() const { return spline_.get(); }
  // Onto `target`'s spline at `target`, outside any event (events use FollowerEvent::Follow). Places the
  // object; returns false (and logs) when the target is not on an initialisable spline.
  bool Follow(ControlPoint& target, Heading heading = Heading::Auto);

  // ---- speed and direction ----
  // Units per second of `moveMode`. Sets direction() to the sign (+1 for 0) and forces one update.
  void SetSpeed(float speed);
  float speed() const { return speed_; }
  // +1 towards the spline's end, -1 towards its start.
  int direction() const { return direction_; }
  // Re-places the object in the next configured update even if it does not advance.
  void ForceUpdate() { forced_ = true; }

  // ---- position ----
  // While not playing these are the initial position: setting one sets where Play() starts.
  double position() const {  // world units from the spline's start
    return Placed() ? distance_ : ToDistance(Current());
  }
  void SetPosition(double distance);
  double relativePosition() const {  // fraction, [0, 1]
    return Placed() ? fraction_ : ToFraction(Current());
  }
  void SetRelativePosition(double fraction);
  double initialPosition() const;  // world units
  // spline(), position() and relativePosition() in one look, for code that compares followers every frame.
  struct Where {
    const Spline* spline;
    double distance, fraction;
  };
  Where where() const {
    const Spline* s = spline_.get();
    if (!pending_ && s && s->IsInitialized()) return {s, distance_, fraction_};
    return WhereUnplaced();
  }
  // Shifts the follower by `distance` world units along the spline (positive towards its end) at once,
  // raising no events. Clamp clamps, Loop wraps, PingPong reflects (flipping direction per reflection).
  void Warp(double distance);

  // ---- playing ----
  // Starts from the initial position (no-op while playing). Stop keeps the place as the new initial one.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

 protected:
  // Length of one advance in `moveMode` units, >= 0 to move along direction() (negative moves against it).
  virtual float StepDistance(float frameDelta);
  // After each advance (not after forced re-placements without one).
  virtual void AfterAdvance(float frameDelta) {}

 private:
  friend struct FollowerEvent;

  // A position as it was set: world units or fraction.
  struct Placement {
    double value = 0;
    bool relative = false;
  };

  void Tick(UpdateIn phase);
  UpdateIn updateIn_ = UpdateIn::Frame;
  // distance_ and fraction_ hold the place (nothing pending, on an initialised spline).
  bool Placed() const {
    if (pending_) return false;
    const Spline* s = spline_.get();
    return s && s->IsInitialized();
  }
  // Has an initialised spline; applies a pending placement.
  bool Ready() {
    Spline* s = spline_.get();
    if (!s || !s->EnsureInitialized()) return false;
    if (pending_) ApplyPending();
    return true;
  }
  void ApplyPending();
  void Apply(const Placement& p);
  void SetPlacement(const Placement& p);
  Placement Current() const;
  Where WhereUnplaced() const;
  double ToDistance(const Placement& p) const;
  double ToFraction(const Placement& p) const;
  void Move(double amount, int stepSign);
  // Most advances stay between the two points of the last one, in world units off the table: nothing to
  // raise, no end to pass, one table lookup that starts in the last interval. False (nothing done) when
  // the advance needs Move's walk.
  bool AdvanceWithinSpan(double amount, int stepSign) {
    if (moveMode != MoveMode::AbsolutePrecise || !useCache || !spanByDistance_) return false;
    const Spline* s = spline_.get();
    if (s != spanSpline_ || !s || s->version() != spanVersion_) return false;
    const double x0 = distance_;
    const double x1 = x0 + static_cast<double>(direction_ * stepSign) * amount;
    if (!(spanLo_ <= x0 && x0 <= spanHi_ && spanLo_ < x1 && x1 < spanHi_)) return false;
    distance_ = x1;
    TakeSample(*s, x1);
    return true;
  }
  bool RaisePointReached(Spline& s, int index, std::uint64_t epoch);
  bool RaiseEndReached(Spline& s, int sign, std::uint64_t epoch);
  bool Interrupted(const Spline& s, std::uint64_t epoch) const;
  bool ByDistance() const { return moveMode == MoveMode::AbsolutePrecise; }
  double Coord() const { return ByDistance() ? distance_ : fraction_; }
  void SetCoord(const Spline& s, double x);
  void SetDistance(const Spline& s, double d);
  void SetFraction(const Spline& s, double f);
  // One table lookup at distance `d` gives the fraction and the pose Place will write.
  void TakeSample(const Spline& s, double d) {
    const Curve::Sample sample = s.curve().SampleAtDistance(d, hint_);
    fraction_ = sample.fraction;
    sampledPosition_ = sample.position;
    sampledDirection_ = sample.direction;
    sampledVersion_ = s.version();
    sampled_ = true;
  }
  void RememberSpan(const Spline& s, double x);
  void Place();

  engine::Ref<Spline> spline_;
  float speed_ = 0;
  int direction_ = 1;
  bool forced_ = false;
  bool playing_ = false;
  Placement initial_;
  std::optional<Placement> pending_ = Placement{};
  // Current place on spline_, kept in both coordinates; the one the mode moves in is authoritative.
  double distance_ = 0;
  double fraction_ = 0;
  // The table lookup made for distance_ on spline_ (distance modes with the cache), which Place reuses;
  // `hint_` is its table interval, where the next lookup starts.
  bool sampled_ = false;
  std::uint64_t sampledVersion_ = 0;  // the spline's version() the sample was taken on
  glm::vec3 sampledPosition_{0.0f};
  glm::vec3 sampledDirection_{0.0f, 0.0f, 1.0f};
  // The direction last faced; until it first turns, the object faces unrotated.
  glm::vec3 facing_{0.0f, 0.0f, 1.0f};
  bool turned_ = false;
  int hint_ = -1;
  // Coordinates of the two control points around the last advance's end, on that spline and version, so
  // the next advance can tell at once that it crosses neither.
  const Spline* spanSpline_ = nullptr;
  std::uint64_t spanVersion_ = 0;
  bool spanByDistance_ = false;
  double spanLo_ = 1.0, spanHi_ = 0.0;
  // Bumped by every outside change of spline, place or play state, so a walk over points can tell.
  std::uint64_t epoch_ = 0;
};

}  // namespace splines

// Spline: a piece of track, as a component whose child objects carry its control points.
//
// The control points are the ControlPoint components of this object's children, in child order (children
// without one are skipped). Initialize() copies their world positions into a Curve (centripetal
// Catmull-Rom with an arc-length table, see Curve.h) and numbers the points. It runs in Start, or earlier
// when code or a follower needs the spline; moving points afterwards needs another Initialize() (followers
// on it keep their distance and fraction).
//
// Units: distances in world units from the first point, in [0, Length()]; fractions are the normalised
// curve parameter in [0, 1], point i at i / (count - 1). Out-of-range arguments are clamped; NaN is a
// programmer error (asserted). Queries on a spline that is not initialised are asserted too.
// Bad track data is logged: fewer than two control points leave the spline uninitialised; a point that
// coincides with the one before it (within kMergeDistance) is merged into it (left out of the curve and
// of the point list), since a doubled point bends the track by an amount that depends on where it sits.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/engine/Assert.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/splines/Curve.h"

namespace splines {

class ControlPoint;

class Spline : public engine::Component {
 public:
  // Table density; read by Initialize(), in [1, 4096].
  int samplesPerSegment = Curve::kDefaultSamplesPerSegment;
  static constexpr float kMergeDistance = 1e-3f;  // world units

  void Start() override;

  // (Re)builds the curve from the children's current world positions. Logs and leaves the spline
  // uninitialised when there are fewer than two control points.
  void Initialize();
  // Initialises on first use only (one attempt, so bad track is logged once); returns IsInitialized().
  bool EnsureInitialized() {
    if (!attempted_) Initialize();
    return initialized_;
  }
  bool IsInitialized() const { return initialized_; }
  // New with every Initialize() of any spline, so callers can tell a cached place on an old curve.
  std::uint64_t version() const { return version_; }

  double Length() const { return curve().length(); }
  int controlPointCount() const { return static_cast<int>(points_.size()); }
  // The point at `index` (asserted in range), or nullptr if its object has been destroyed since.
  ControlPoint* controlPoint(int index) const;
  double DistanceOfControlPoint(int index) const;
  double FractionOfControlPoint(int index) const;

  // World space. Tangents are unit vectors towards increasing distance.
  glm::vec3 PositionAtDistance(double distance, bool useCache = true) const;
  glm::vec3 TangentAtDistance(double distance, bool useCache = true) const;
  glm::vec3 PositionAtFraction(double fraction, bool useCache = true) const;
  glm::vec3 TangentAtFraction(double fraction, bool useCache = true) const;
  double FractionAtDistance(double distance, bool useCache = true) const;
  double DistanceAtFraction(double fraction, bool useCache = true) const;
  // World units of distance per whole fraction at `fraction`.
  double RateAtFraction(double fraction, bool useCache = true) const;

  const Curve& curve() const {
    SA_ASSERT(initialized_, "spline queried before it was initialised (call Initialize or EnsureInitialized)");
    return *curve_;
  }

  // Whether `other` is this spline or can be driven onto from it: through a connection at one of the
  // splines' control points or a follow-up, any number of times over. Initialises the splines it visits.
  bool Reaches(Spline& other);

 private:
  std::vector<engine::Ref<ControlPoint>> points_;
  std::shared_ptr<const Curve> curve_;  // shared with other holders of the same points (see Curve::Shared)
  bool initialized_ = false;
  bool attempted_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace splines

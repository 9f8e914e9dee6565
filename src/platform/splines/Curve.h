// Curve: the geometry behind a track spline, free of any game object.
//
// A centripetal Catmull-Rom curve through a list of world points. Centripetal knots keep the curve from
// looping or cusping between unevenly spaced points, which matters for hand-placed track. The two end
// tangents come from extrapolated phantom points (2*P0 - P1 and 2*Pn-1 - Pn-2), so a straight row of
// points gives a straight curve.
//
// Two coordinates run along the curve:
//   - fraction f in [0, 1]: the curve parameter, normalised. Point i sits at exactly i / (n - 1). It is
//     not proportional to distance unless the points are evenly spaced on a straight line.
//   - distance d in [0, length()]: world units measured along the curve.
// An arc-length table, sampled uniformly in fraction (samplesPerSegment per segment), converts between
// them: fraction -> distance by index, distance -> fraction by binary search. Every query takes useCache:
// true interpolates the table (cheap), false evaluates the curve itself (table only as a starting guess).
// Both agree within a millimetre at the default sampling on track-sized curves (chord sag of a table
// step on a 10 m radius).
//
// Out-of-range fractions and distances are clamped. NaN arguments are programmer errors (asserted).
// A Curve is a value: copying it copies its table; it refers to nothing else.
#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace splines {

class Curve {
 public:
  static constexpr int kDefaultSamplesPerSegment = 64;

  // An empty curve (no points); only pointCount() and length() may be asked.
  Curve() = default;
  // points.size() >= 2 (asserted); samplesPerSegment in [1, 4096] (asserted).
  explicit Curve(std::span<const glm::vec3> points, int samplesPerSegment = kDefaultSamplesPerSegment);

  int pointCount() const { return static_cast<int>(points_.size()); }
  int segmentCount() const { return pointCount() > 0 ? pointCount() - 1 : 0; }
  float length() const { return dist_.empty() ? 0.0f : dist_.back(); }
  const glm::vec3& point(int index) const;

  float FractionOfPoint(int index) const;  // exactly index / (n - 1)
  float DistanceOfPoint(int index) const;  // exact table value: the same as DistanceAtFraction of its fraction

  float DistanceAtFraction(float fraction, bool useCache = true) const;
  float FractionAtDistance(float distance, bool useCache = true) const;

  glm::vec3 PositionAtFraction(float fraction, bool useCache = true) const;
  glm::vec3 PositionAtDistance(float distance, bool useCache = true) const;
  // Unit length, pointing towards increasing fraction.
  glm::vec3 TangentAtFraction(float fraction, bool useCache = true) const;
  glm::vec3 TangentAtDistance(float distance, bool useCache = true) const;
  // d(distance)/d(fraction) at `fraction`, in world units per whole fraction; >= 0.
  float RateAtFraction(float fraction, bool useCache = true) const;

  // The arc-length table in increasing distance: per sample its distance, position and unit tangent. For
  // code that measures itself against a bare walk over the table (benchmarks).
  std::span<const float> distanceTable() const { return dist_; }
  std::span<const glm::vec3> positionTable() const { return pos_; }
  std::span<const glm::vec3> tangentTable() const { return tan_; }

 private:
  struct Segment {
    glm::vec3 p[4];
    float t[4];  // centripetal knots
  };

  glm::vec3 Evaluate(float u) const;              // u in [0, segmentCount()]
  glm::vec3 Derivative(float u) const;            // d/du
  float SpeedIntegral(float u0, float u1) const;  // arc length between two parameters
  int IntervalOf(float u) const;                  // table interval holding parameter u
  float ParameterAtDistance(float distance, bool useCache) const;
  float DistanceAtParameter(float u, bool useCache) const;

  std::vector<glm::vec3> points_;
  std::vector<Segment> segments_;
  int samplesPerSegment_ = kDefaultSamplesPerSegment;
  // Table, samplesPerSegment_ * segmentCount() + 1 entries, at u = k / samplesPerSegment_.
  std::vector<float> dist_;
  std::vector<glm::vec3> pos_;
  std::vector<glm::vec3> tan_;
};

}  // namespace splines

// Curve: the geometry behind a track spline, free of any game object.
//
// A centripetal Catmull-Rom curve through a list of world points. Centripetal knots keep the curve from
// looping or cusping between unevenly spaced points, which matters for hand-placed track. The two end
// tangents come from extrapolated phantom points (2*P0 - P1 and 2*Pn-1 - Pn-2), so a straight row of
// points gives a straight curve.
//
// Two coordinates run along the curve, both doubles, so a place a few kilometres out keeps well under
// a millimetre of resolution:
//   - fraction f in [0, 1]: the curve parameter, normalised. Point i sits at exactly i / (n - 1). It is
//     not proportional to distance unless the points are evenly spaced on a straight line.
//   - distance d in [0, length()]: world units measured along the curve.
// An arc-length table, sampled uniformly in fraction within each segment (at least samplesPerSegment
// samples, more where a segment needs them), converts between them: fraction -> distance by index,
// distance -> fraction by search. Every query takes useCache: true interpolates the table (cheap), false
// evaluates the curve itself (table only as a starting guess). The table is dense enough that the two
// agree within kCacheTolerance (1 mm) in position and distance, on any curve the sample cap allows.
// The exact lookups solve to an absolute kExactTolerance, however far along the curve.
//
// Coinciding neighbour points give a degenerate segment that stays finite; the Spline component merges
// them before they get here. Out-of-range fractions and distances are clamped. NaN arguments are
// programmer errors (asserted). A Curve is a value: copying it copies its table; it refers to nothing else.
//
// Shared() hands out one read-only curve per distinct point list for as long as anyone holds it: the level
// reader and the track splines built from its points then share one table instead of computing it twice.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Assert.h"

namespace splines {

class Curve {
 public:
  static constexpr int kDefaultSamplesPerSegment = 64;
  static constexpr int kMaxSamplesPerSegment = 4096;
  static constexpr double kCacheTolerance = 1e-3;  // world units, cached against exact
  static constexpr double kExactTolerance = 1e-6;  // world units, exact lookups

  // A place on the curve as a follower uses it: fraction, world position, and the direction of the
  // tangent (length in (0, 1]: normalising it is left to whoever needs a unit vector).
  struct Sample {
    double fraction;
    glm::vec3 position;
    glm::vec3 direction;
  };

  // An empty curve (no points); only pointCount() and length() may be asked.
  Curve() = default;
  // points.size() >= 2 (asserted); samplesPerSegment in [1, kMaxSamplesPerSegment] (asserted): the least
  // number of table samples a segment gets.
  explicit Curve(std::span<const glm::vec3> points, int samplesPerSegment = kDefaultSamplesPerSegment);
  // The same curve as the constructor builds, reused while a curve through bit-identical points with the
  // same density is still held somewhere. Safe to call from several threads.
  static std::shared_ptr<const Curve> Shared(std::span<const glm::vec3> points,
                                             int samplesPerSegment = kDefaultSamplesPerSegment);

  int pointCount() const { return static_cast<int>(points_.size()); }
  int segmentCount() const { return pointCount() > 0 ? pointCount() - 1 : 0; }
  double length() const { return dist_.empty() ? 0.0 : dist_.back(); }
  const glm::vec3& point(int index) const;

  double FractionOfPoint(int index) const;  // exactly index / (n - 1)
  double DistanceOfPoint(int index) const;  // exact table value: the same as DistanceAtFraction of its fraction

  double DistanceAtFraction(double fraction, bool useCache = true) const;
  double FractionAtDistance(double distance, bool useCache = true) const;

  glm::vec3 PositionAtFraction(double fraction, bool useCache = true) const;
  glm::vec3 PositionAtDistance(double distance, bool useCache = true) const;
  // Unit length, pointing towards increasing fraction.
  glm::vec3 TangentAtFraction(double fraction, bool useCache = true) const;
  glm::vec3 TangentAtDistance(double distance, bool useCache = true) const;
  // d(distance)/d(fraction) at `fraction`, in world units per whole fraction; >= 0.
  double RateAtFraction(double fraction, bool useCache = true) const;

  // Fraction, position and tangent direction at `distance` from the table in one search. `hint` is a table interval
  // from an earlier call (any value will do; the one found is written back), so a caller moving along
  // the curve finds its interval without searching. The same values as the cached lookups above.
  Sample SampleAtDistance(double distance, int& hint) const {
    SA_ASSERT(!std::isnan(distance), "curve distance is NaN");
    // In the hinted interval or one of its neighbours (the usual case for a follower), the lookup is these
    // few lines; anything else goes to LocateInterval, which also clamps the distance.
    const Row* row = rows_.data();
    double d = distance;
    int k = hint;
    if (k < 0 || k >= intervals_) {
      k = LocateInterval(d, hint);
    } else if (d < row[k].dist) {  // moving back
      k = k > 0 && row[k - 1].dist <= d ? k - 1 : LocateInterval(d, hint);
    } else if (!(d < row[k + 1].dist)) {
      k = k + 1 < intervals_ && d < row[k + 2].dist ? k + 1 : LocateInterval(d, hint);
    }
    hint = k;
    const Row& a = row[k];
    const Row& b = row[k + 1];
    const double ratio = std::clamp((d - a.dist) * a.inverseSpan, 0.0, 1.0);
    const float r = static_cast<float>(ratio);
    const glm::vec3 blended = a.tan + r * (b.tan - a.tan);
    return {a.fraction + ratio * (b.fraction - a.fraction), a.pos + r * (b.pos - a.pos),
            glm::dot(blended, blended) > 1e-12f ? blended : a.tan};
  }

  // The arc-length table in increasing distance: per sample its distance, position and unit tangent. For
  // code that measures itself against a bare walk over the table (benchmarks).
  std::span<const double> distanceTable() const { return dist_; }
  std::span<const glm::vec3> positionTable() const { return pos_; }
  std::span<const glm::vec3> tangentTable() const { return tan_; }

 private:
  // One segment as a cubic in its local parameter s in [0, 1]: position p[0] + s p[1] + s^2 p[2] + s^3 p[3],
  // and its derivative d[0] + s d[1] + s^2 d[2], so a point or a tangent is a few multiply-adds.
  struct Segment {
    glm::dvec3 p[4];
    glm::dvec3 d[3];
  };
  struct Point {
    glm::dvec3 p;
    glm::dvec3 d;  // d/du
  };

  Point Evaluate(double u) const;                   // u in [0, segmentCount()]
  double Speed(double u) const;                     // |d/du| at u
  double SpeedIntegral(double u0, double u1) const; // arc length between two parameters of one segment
  void BuildTable(int samplesPerSegment);
  int IntervalOfParameter(double u) const;          // table interval holding parameter u
  int IntervalOfDistance(double d) const;           // table interval holding distance d (clamped)
  int FindInterval(double d, int from) const;       // the same, looking near interval `from` first
  // For SampleAtDistance: clamps `d` to the curve and returns the interval IntervalOfDistance would find
  // for it: dist_[k] <= d < dist_[k + 1], or the last one. Looks at `hint` and the one after it first.
  int LocateInterval(double& d, int hint) const;
  double ParameterOfFraction(double fraction) const;
  double ParameterAtDistance(double distance, bool useCache) const;
  double DistanceAtParameter(double u, bool useCache) const;
  double RatioInInterval(int k, double u) const;

  std::vector<glm::vec3> points_;
  std::vector<Segment> segments_;
  // Table: sample k at parameter param_[k]; segment i's samples start at first_[i] (first_[n-1] is the
  // last sample, at the end point).
  std::vector<int> first_;
  std::vector<double> param_;
  std::vector<double> fraction_;  // param_ / segmentCount()
  std::vector<double> dist_;
  std::vector<double> inverseSpan_;  // 1 / (dist_[k + 1] - dist_[k]), 0 for an empty interval
  std::vector<glm::vec3> pos_;
  std::vector<glm::vec3> tan_;
  // The same table a sample to a row, for SampleAtDistance: a follower's lookup touches two rows side by
  // side instead of five arrays.
  struct Row {
    double dist, inverseSpan, fraction;  // inverseSpan 0 on the last row
    glm::vec3 pos, tan;
  };
  std::vector<Row> rows_;
  int intervals_ = 0;  // rows_.size() - 1
};

}  // namespace splines

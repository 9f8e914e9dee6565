#include "platform/splines/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <mutex>

#include "platform/engine/Assert.h"

namespace splines {
namespace {

// Knot spacing never drops to zero, so doubled points give a (degenerate) segment instead of a division by 0.
constexpr double kMinKnotStep = 1e-4;
// What a table interval may be off at its middle, in position plus distance; a quarter of the promise,
// as the middle is only an estimate of the worst place.
constexpr double kRefineBudget = Curve::kCacheTolerance / 4;

bool Normalizable(const glm::vec3& v) { return glm::dot(v, v) > 1e-12f; }

void AssertNumber(double v, const char* what) { SA_ASSERT(!std::isnan(v), what); }

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, double r) { return a + static_cast<float>(r) * (b - a); }

}  // namespace

Curve::Curve(std::span<const glm::vec3> points, int samplesPerSegment) : points_(points.begin(), points.end()) {
  SA_ASSERT(points_.size() >= 2, "a curve needs at least two points");
  SA_ASSERT(samplesPerSegment >= 1 && samplesPerSegment <= kMaxSamplesPerSegment,
            "samplesPerSegment must be in [1, 4096]");
  const int n = pointCount();
  segments_.resize(n - 1);
  auto at = [&](int i) { return glm::dvec3(points_[i]); };
  for (int i = 0; i + 1 < n; ++i) {
    const glm::dvec3 P[4] = {i > 0 ? at(i - 1) : 2.0 * at(0) - at(1), at(i), at(i + 1),
                             i + 2 < n ? at(i + 2) : 2.0 * at(n - 1) - at(n - 2)};
    // Centripetal knot steps; the Barry-Goldman pyramid on them is the cubic Hermite with these end
    // tangents (per unit s). Written as ratios of steps, so evenly spaced points give exact tangents.
    double step[3];
    for (int k = 0; k < 3; ++k) step[k] = std::max(std::sqrt(glm::length(P[k + 1] - P[k])), kMinKnotStep);
    const double span = step[1];
    const glm::dvec3 m1 = (P[1] - P[0]) * (span / step[0]) - (P[2] - P[0]) * (span / (step[0] + span)) + (P[2] - P[1]);
    const glm::dvec3 m2 = (P[2] - P[1]) - (P[3] - P[1]) * (span / (span + step[2])) + (P[3] - P[2]) * (span / step[2]);
    Segment& s = segments_[i];
    s.p[0] = P[1];
    s.p[1] = m1;
    s.p[2] = 3.0 * (P[2] - P[1]) - 2.0 * m1 - m2;
    s.p[3] = 2.0 * (P[1] - P[2]) + m1 + m2;
    s.d[0] = s.p[1];
    s.d[1] = 2.0 * s.p[2];
    s.d[2] = 3.0 * s.p[3];
  }
  BuildTable(samplesPerSegment);
}

void Curve::BuildTable(int samplesPerSegment) {
  // Each segment doubles its samples until the middle of every interval is within budget. A pass keeps
  // the samples and middles of the one before (they are the even and odd samples of the next), and the
  // arc lengths are integrated once, over the intervals that stay.
  struct Sample {
    double u;
    glm::dvec3 p, d;
    double speed;
  };
  std::vector<Sample> at, finer;
  at.reserve(2 * static_cast<std::size_t>(samplesPerSegment) + 1);
  finer.reserve(2 * static_cast<std::size_t>(samplesPerSegment) + 1);
  first_.reserve(segmentCount() + 1);
  double run = 0.0;
  param_.push_back(0.0);
  dist_.push_back(0.0);
  pos_.push_back(points_.front());
  tan_.push_back(glm::vec3(segments_.front().d[0]));
  for (int i = 0; i < segmentCount(); ++i) {
    first_.push_back(static_cast<int>(param_.size()) - 1);
    const Segment& g = segments_[i];
    // Sample j of `count` sits at u = i + j / count, however `count` was reached, so one computed in an
    // earlier pass is the very one this pass would compute.
    auto position = [&](double s) { return g.p[0] + s * (g.p[1] + s * (g.p[2] + s * g.p[3])); };
    auto sample = [&](int j, int count) {
      const double s = static_cast<double>(j) / count;
      Sample out{static_cast<double>(i) + s, position(s), g.d[0] + s * (g.d[1] + s * g.d[2]), 0.0};
      out.speed = glm::length(out.d);
      return out;
    };
    int count = samplesPerSegment;
    at.clear();
    for (int j = 0; j <= count; ++j) at.push_back(sample(j, count));
    // The last sample sits exactly on the next point, with this segment's tangent at its end.
    at.back().u = static_cast<double>(i + 1);
    at.back().p = glm::dvec3(points_[i + 1]);
    for (;;) {
      // The check needs only the middles' positions, and stops at the first interval over budget; the
      // middles are worked out in full only when they become samples.
      bool fine = true;
      for (int j = 0; j < count && fine; ++j) {
        const glm::dvec3 middle = position(static_cast<double>(2 * j + 1) / (2 * count));
        const double chordError = glm::length(middle - 0.5 * (at[j].p + at[j + 1].p));
        // How far the middle in parameter is from the middle in distance, with the speed taken as linear.
        const double arcError = std::abs(at[j].speed - at[j + 1].speed) / (8.0 * count);
        if (chordError + arcError > kRefineBudget) fine = false;
      }
      if (fine || count * 2 > kMaxSamplesPerSegment) break;
      finer.clear();
      for (int j = 0; j < count; ++j) {
        finer.push_back(at[j]);
        finer.push_back(sample(2 * j + 1, 2 * count));
      }
      finer.push_back(at.back());
      std::swap(at, finer);
      count *= 2;
    }
    double arc = 0.0;
    for (int j = 1; j <= count; ++j) {
      arc += SpeedIntegral(at[j - 1].u, at[j].u);
      param_.push_back(at[j].u);
      dist_.push_back(run + arc);
      pos_.push_back(glm::vec3(at[j].p));
      tan_.push_back(glm::vec3(at[j].d));
    }
    run += arc;
  }
  first_.push_back(static_cast<int>(param_.size()) - 1);
  // Divided once here, so a point's sample holds exactly its fraction and lookups only multiply.
  fraction_.reserve(param_.size());
  for (const double u : param_) fraction_.push_back(u / static_cast<double>(segmentCount()));
  inverseSpan_.resize(dist_.size() - 1);
  for (std::size_t k = 0; k + 1 < dist_.size(); ++k) {
    const double span = dist_[k + 1] - dist_[k];
    inverseSpan_[k] = span > 0.0 ? 1.0 / span : 0.0;
  }

  // Doubled points leave zero tangents; borrow the neighbours' chord so followers still face somewhere.
  const int total = static_cast<int>(tan_.size()) - 1;
  const glm::vec3 overall = points_.back() - points_.front();
  for (int k = 0; k <= total; ++k) {
    if (Normalizable(tan_[k])) {
      tan_[k] = glm::normalize(tan_[k]);
      continue;
    }
    const glm::vec3 chord = pos_[std::min(k + 1, total)] - pos_[std::max(k - 1, 0)];
    if (Normalizable(chord))
      tan_[k] = glm::normalize(chord);
    else if (k > 0)
      tan_[k] = tan_[k - 1];
    else
      tan_[k] = Normalizable(overall) ? glm::normalize(overall) : glm::vec3(0, 0, 1);
  }

  rows_.resize(dist_.size());
  for (std::size_t k = 0; k < rows_.size(); ++k)
    rows_[k] = {dist_[k], k < inverseSpan_.size() ? inverseSpan_[k] : 0.0, fraction_[k], pos_[k], tan_[k]};
  intervals_ = static_cast<int>(rows_.size()) - 1;
}

std::shared_ptr<const Curve> Curve::Shared(std::span<const glm::vec3> points, int samplesPerSegment) {
  struct Entry {
    int samples;
    std::weak_ptr<const Curve> curve;
  };
  static std::mutex mutex;
  static std::vector<Entry> entries;
  // Compared bit for bit: only the very same input is sure to give the very same table.
  auto matches = [&](const Curve& c) {
    return c.points_.size() == points.size() &&
           std::memcmp(c.points_.data(), points.data(), points.size_bytes()) == 0;
  };
  {
    std::lock_guard lock(mutex);
    std::erase_if(entries, [](const Entry& e) { return e.curve.expired(); });
    for (const Entry& e : entries)
      if (auto held = e.curve.lock(); held && e.samples == samplesPerSegment && matches(*held)) return held;
  }
  // Built outside the lock; two threads racing on the same points each build one, which is only waste.
  auto built = std::make_shared<const Curve>(points, samplesPerSegment);
  std::lock_guard lock(mutex);
  entries.push_back({samplesPerSegment, built});
  return built;
}

const glm::vec3& Curve::point(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return points_[index];
}

double Curve::FractionOfPoint(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return static_cast<double>(index) / static_cast<double>(segmentCount());
}

double Curve::DistanceOfPoint(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return dist_[first_[index]];
}

Curve::Point Curve::Evaluate(double u) const {
  const int i = std::clamp(static_cast<int>(u), 0, segmentCount() - 1);
  const Segment& g = segments_[i];
  const double s = u - static_cast<double>(i);
  return {g.p[0] + s * (g.p[1] + s * (g.p[2] + s * g.p[3])), g.d[0] + s * (g.d[1] + s * g.d[2])};
}

double Curve::Speed(double u) const {
  const int i = std::clamp(static_cast<int>(u), 0, segmentCount() - 1);
  const Segment& g = segments_[i];
  const double s = u - static_cast<double>(i);
  return glm::length(g.d[0] + s * (g.d[1] + s * g.d[2]));
}

double Curve::SpeedIntegral(double u0, double u1) const {
  // Five-point Gauss-Legendre; callers keep both ends inside one segment, where the curve is smooth. The
  // sum is taken as twice the middle speed plus the outer nodes' differences from it (the weights add up
  // to 2), so a constant speed integrates exactly and an even straight row gets exact distances.
  static constexpr double kInner = 0.5384693101056831, kOuter = 0.9061798459386640;
  static constexpr double kInnerWeight = 0.4786286704993665, kOuterWeight = 0.2369268850561891;
  const double mid = 0.5 * (u0 + u1);
  const double half = 0.5 * (u1 - u0);
  // Every node lies strictly inside the segment holding the middle: Speed's segment, found once.
  const int i = std::clamp(static_cast<int>(mid), 0, segmentCount() - 1);
  const Segment& g = segments_[i];
  const double base = static_cast<double>(i);
  auto speed = [&](double u) {
    const double t = u - base;
    return glm::length(g.d[0] + t * (g.d[1] + t * g.d[2]));
  };
  const double centre = speed(mid);
  const double inner = (speed(mid - half * kInner) - centre) + (speed(mid + half * kInner) - centre);
  const double outer = (speed(mid - half * kOuter) - centre) + (speed(mid + half * kOuter) - centre);
  return (2.0 * centre + (kInnerWeight * inner + kOuterWeight * outer)) * half;
}

int Curve::IntervalOfParameter(double u) const {
  const int i = std::clamp(static_cast<int>(u), 0, segmentCount() - 1);
  const int count = first_[i + 1] - first_[i];
  return first_[i] + std::clamp(static_cast<int>((u - static_cast<double>(i)) * count), 0, count - 1);
}

int Curve::IntervalOfDistance(double d) const {
  const int total = static_cast<int>(dist_.size()) - 1;
  const int k = static_cast<int>(std::upper_bound(dist_.begin(), dist_.end(), d) - dist_.begin()) - 1;
  return std::clamp(k, 0, total - 1);
}

double Curve::RatioInInterval(int k, double u) const {
  return std::clamp((u - param_[k]) / (param_[k + 1] - param_[k]), 0.0, 1.0);
}

double Curve::ParameterOfFraction(double fraction) const {
  AssertNumber(fraction, "curve fraction is NaN");
  const double segments = static_cast<double>(segmentCount());
  const double u = std::clamp(fraction, 0.0, 1.0) * segments;
  // Snap onto a control point when rounding is all that separates them, so a point's fraction maps to
  // exactly its distance.
  const double nearest = std::round(u);
  return std::abs(u - nearest) <= 1e-12 * segments ? nearest : u;
}

double Curve::DistanceAtParameter(double u, bool useCache) const {
  const int k = IntervalOfParameter(u);
  if (!useCache) return std::min(dist_[k] + SpeedIntegral(param_[k], std::max(u, param_[k])), length());
  return dist_[k] + RatioInInterval(k, u) * (dist_[k + 1] - dist_[k]);
}

double Curve::ParameterAtDistance(double distance, bool useCache) const {
  const double d = std::clamp(distance, 0.0, length());
  const int k = IntervalOfDistance(d);
  const double ratio = std::clamp((d - dist_[k]) * inverseSpan_[k], 0.0, 1.0);
  double u = param_[k] + ratio * (param_[k + 1] - param_[k]);
  if (useCache || ratio == 0.0 || ratio == 1.0) return u;
  // Newton on the exact arc length, from the table's guess, kept inside its interval; the stop is in
  // world units, so it is as tight at the far end of a long track as at its start.
  for (int it = 0; it < 8; ++it) {
    const double error = dist_[k] + SpeedIntegral(param_[k], u) - d;
    if (std::abs(error) <= kExactTolerance) break;
    const double speed = Speed(u);
    if (speed <= 1e-12) break;
    u = std::clamp(u - error / speed, param_[k], param_[k + 1]);
  }
  return u;
}

double Curve::DistanceAtFraction(double fraction, bool useCache) const {
  return DistanceAtParameter(ParameterOfFraction(fraction), useCache);
}

double Curve::FractionAtDistance(double distance, bool useCache) const {
  AssertNumber(distance, "curve distance is NaN");
  if (useCache) {
    int hint = -1;
    return SampleAtDistance(distance, hint).fraction;
  }
  return std::clamp(ParameterAtDistance(distance, false) / static_cast<double>(segmentCount()), 0.0, 1.0);
}

glm::vec3 Curve::PositionAtFraction(double fraction, bool useCache) const {
  const double u = ParameterOfFraction(fraction);
  if (!useCache) return glm::vec3(Evaluate(u).p);
  const int k = IntervalOfParameter(u);
  return Lerp(pos_[k], pos_[k + 1], RatioInInterval(k, u));
}

glm::vec3 Curve::TangentAtFraction(double fraction, bool useCache) const {
  const double u = ParameterOfFraction(fraction);
  const int k = IntervalOfParameter(u);
  if (!useCache) {
    const glm::vec3 d(Evaluate(u).d);
    if (Normalizable(d)) return glm::normalize(d);
  }
  const glm::vec3 blended = Lerp(tan_[k], tan_[k + 1], RatioInInterval(k, u));
  return Normalizable(blended) ? glm::normalize(blended) : tan_[k];
}

int Curve::LocateInterval(double& d, int hint) const {
  d = std::clamp(d, 0.0, length());
  const Row* row = rows_.data();
  const int last = intervals_ - 1;
  auto holds = [&](int k) { return row[k].dist <= d && (d < row[k + 1].dist || k == last); };
  const int k = std::clamp(hint, 0, last);
  if (holds(k)) return k;
  return k < last && holds(k + 1) ? k + 1 : FindInterval(d, k);
}

int Curve::FindInterval(double d, int k) const {
  // A follower moves a few intervals at most between calls: look there before searching.
  const int last = static_cast<int>(dist_.size()) - 2;
  const int step = d < dist_[k] ? -1 : 1;
  for (int tries = 0; tries < 4; ++tries) {
    k += step;
    if (k < 0 || k > last) break;
    if (dist_[k] <= d && (d < dist_[k + 1] || k == last)) return k;
  }
  return IntervalOfDistance(d);
}

glm::vec3 Curve::PositionAtDistance(double distance, bool useCache) const {
  if (!useCache) return PositionAtFraction(FractionAtDistance(distance, false), false);
  int hint = -1;
  return SampleAtDistance(distance, hint).position;
}

glm::vec3 Curve::TangentAtDistance(double distance, bool useCache) const {
  if (!useCache) return TangentAtFraction(FractionAtDistance(distance, false), false);
  int hint = -1;
  return glm::normalize(SampleAtDistance(distance, hint).direction);
}

double Curve::RateAtFraction(double fraction, bool useCache) const {
  const double u = ParameterOfFraction(fraction);
  const double segments = static_cast<double>(segmentCount());
  if (!useCache) return glm::length(Evaluate(u).d) * segments;
  const int k = IntervalOfParameter(u);
  return (dist_[k + 1] - dist_[k]) / (param_[k + 1] - param_[k]) * segments;
}

}  // namespace splines

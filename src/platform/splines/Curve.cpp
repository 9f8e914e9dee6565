#include "platform/splines/Curve.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/Assert.h"

namespace splines {
namespace {

// Knot spacing never drops to zero, so doubled points give a (degenerate) segment instead of a division by 0.
constexpr float kMinKnotStep = 1e-4f;

struct PointAndDerivative {
  glm::vec3 p;
  glm::vec3 d;  // d/dt in knot units
};

// Barry-Goldman pyramid, differentiated level by level.
PointAndDerivative EvaluateKnots(const glm::vec3 (&P)[4], const float (&T)[4], float t) {
  const float t0 = T[0], t1 = T[1], t2 = T[2], t3 = T[3];
  const glm::vec3 a1 = ((t1 - t) * P[0] + (t - t0) * P[1]) / (t1 - t0);
  const glm::vec3 a2 = ((t2 - t) * P[1] + (t - t1) * P[2]) / (t2 - t1);
  const glm::vec3 a3 = ((t3 - t) * P[2] + (t - t2) * P[3]) / (t3 - t2);
  const glm::vec3 da1 = (P[1] - P[0]) / (t1 - t0);
  const glm::vec3 da2 = (P[2] - P[1]) / (t2 - t1);
  const glm::vec3 da3 = (P[3] - P[2]) / (t3 - t2);
  const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  const glm::vec3 db1 = (a2 - a1) / (t2 - t0) + ((t2 - t) * da1 + (t - t0) * da2) / (t2 - t0);
  const glm::vec3 db2 = (a3 - a2) / (t3 - t1) + ((t3 - t) * da2 + (t - t1) * da3) / (t3 - t1);
  const glm::vec3 c = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
  const glm::vec3 dc = (b2 - b1) / (t2 - t1) + ((t2 - t) * db1 + (t - t1) * db2) / (t2 - t1);
  return {c, dc};
}

bool Normalizable(const glm::vec3& v) { return glm::dot(v, v) > 1e-12f; }

void AssertNumber(float v, const char* what) { SA_ASSERT(!std::isnan(v), what); }

}  // namespace

Curve::Curve(std::span<const glm::vec3> points, int samplesPerSegment)
    : points_(points.begin(), points.end()), samplesPerSegment_(samplesPerSegment) {
  SA_ASSERT(points_.size() >= 2, "a curve needs at least two points");
  SA_ASSERT(samplesPerSegment >= 1 && samplesPerSegment <= 4096, "samplesPerSegment must be in [1, 4096]");
  const int n = pointCount();
  segments_.resize(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    Segment& s = segments_[i];
    s.p[0] = i > 0 ? points_[i - 1] : 2.0f * points_[0] - points_[1];
    s.p[1] = points_[i];
    s.p[2] = points_[i + 1];
    s.p[3] = i + 2 < n ? points_[i + 2] : 2.0f * points_[n - 1] - points_[n - 2];
    s.t[0] = 0.0f;
    for (int k = 1; k < 4; ++k)
      s.t[k] = s.t[k - 1] + std::max(std::sqrt(glm::length(s.p[k] - s.p[k - 1])), kMinKnotStep);
  }

  const int total = samplesPerSegment_ * segmentCount();
  dist_.resize(total + 1);
  pos_.resize(total + 1);
  tan_.resize(total + 1);
  double run = 0.0;
  for (int k = 0; k <= total; ++k) {
    const float u = static_cast<float>(k) / static_cast<float>(samplesPerSegment_);
    if (k > 0) run += SpeedIntegral(static_cast<float>(k - 1) / static_cast<float>(samplesPerSegment_), u);
    dist_[k] = static_cast<float>(run);
    pos_[k] = Evaluate(u);
    tan_[k] = Derivative(u);
  }
  // Doubled points leave zero tangents; borrow the neighbours' chord so followers still face somewhere.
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
}

const glm::vec3& Curve::point(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return points_[index];
}

float Curve::FractionOfPoint(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return static_cast<float>(index) / static_cast<float>(segmentCount());
}

float Curve::DistanceOfPoint(int index) const {
  SA_ASSERT(index >= 0 && index < pointCount(), "curve point index out of range");
  return dist_[static_cast<std::size_t>(index) * samplesPerSegment_];
}

glm::vec3 Curve::Evaluate(float u) const {
  const int i = std::clamp(static_cast<int>(u), 0, segmentCount() - 1);
  const Segment& s = segments_[i];
  const float t = s.t[1] + (u - static_cast<float>(i)) * (s.t[2] - s.t[1]);
  return EvaluateKnots(s.p, s.t, t).p;
}

glm::vec3 Curve::Derivative(float u) const {
  const int i = std::clamp(static_cast<int>(u), 0, segmentCount() - 1);
  const Segment& s = segments_[i];
  const float t = s.t[1] + (u - static_cast<float>(i)) * (s.t[2] - s.t[1]);
  return EvaluateKnots(s.p, s.t, t).d * (s.t[2] - s.t[1]);
}

float Curve::SpeedIntegral(float u0, float u1) const {
  // Five-point Gauss-Legendre; callers keep both ends inside one segment, where the curve is smooth.
  static constexpr double kNode[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                      0.9061798459386640};
  static constexpr double kWeight[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                                        0.2369268850561891};
  const double mid = 0.5 * (double(u0) + double(u1));
  const double half = 0.5 * (double(u1) - double(u0));
  double sum = 0.0;
  for (int j = 0; j < 5; ++j) sum += kWeight[j] * glm::length(Derivative(static_cast<float>(mid + half * kNode[j])));
  return static_cast<float>(sum * half);
}

int Curve::IntervalOf(float u) const {
  const int total = static_cast<int>(dist_.size()) - 1;
  return std::clamp(static_cast<int>(u * static_cast<float>(samplesPerSegment_)), 0, total - 1);
}

float Curve::DistanceAtParameter(float u, bool useCache) const {
  const int k = IntervalOf(u);
  const float uk = static_cast<float>(k) / static_cast<float>(samplesPerSegment_);
  if (!useCache) return std::min(dist_[k] + SpeedIntegral(uk, u), length());
  const float ratio = u * static_cast<float>(samplesPerSegment_) - static_cast<float>(k);
  return dist_[k] + ratio * (dist_[k + 1] - dist_[k]);
}

float Curve::ParameterAtDistance(float distance, bool useCache) const {
  const int total = static_cast<int>(dist_.size()) - 1;
  const float d = std::clamp(distance, 0.0f, length());
  int k = static_cast<int>(std::upper_bound(dist_.begin(), dist_.end(), d) - dist_.begin()) - 1;
  k = std::clamp(k, 0, total - 1);
  const float span = dist_[k + 1] - dist_[k];
  const float ratio = span > 0.0f ? std::clamp((d - dist_[k]) / span, 0.0f, 1.0f) : 0.0f;
  const float step = 1.0f / static_cast<float>(samplesPerSegment_);
  const float uk = static_cast<float>(k) * step;
  if (useCache || ratio == 0.0f || ratio == 1.0f) return (static_cast<float>(k) + ratio) * step;
  // Newton on the exact arc length, starting from the table's guess and kept inside its interval.
  float u = uk + ratio * step;
  for (int it = 0; it < 4; ++it) {
    const float error = dist_[k] + SpeedIntegral(uk, u) - d;
    const float speed = glm::length(Derivative(u));
    if (speed <= 1e-12f || std::abs(error) <= 1e-6f * std::max(1.0f, d)) break;
    u = std::clamp(u - error / speed, uk, uk + step);
  }
  return u;
}

float Curve::DistanceAtFraction(float fraction, bool useCache) const {
  AssertNumber(fraction, "curve fraction is NaN");
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  // Snap to a table sample when rounding is all that separates them, so a point's fraction maps to
  // exactly its distance.
  const float total = static_cast<float>(dist_.size() - 1);
  float sample = f * total;
  const float nearest = std::round(sample);
  if (std::abs(sample - nearest) <= 4e-7f * total) sample = nearest;
  return DistanceAtParameter(sample / static_cast<float>(samplesPerSegment_), useCache);
}

float Curve::FractionAtDistance(float distance, bool useCache) const {
  AssertNumber(distance, "curve distance is NaN");
  const float total = static_cast<float>(dist_.size() - 1);
  // Divide the sample index, not the parameter, so table samples give the same float as FractionOfPoint.
  return std::clamp(ParameterAtDistance(distance, useCache) * static_cast<float>(samplesPerSegment_) / total, 0.0f,
                    1.0f);
}

glm::vec3 Curve::PositionAtFraction(float fraction, bool useCache) const {
  AssertNumber(fraction, "curve fraction is NaN");
  const float u = std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(segmentCount());
  if (!useCache) return Evaluate(u);
  const int k = IntervalOf(u);
  const float ratio = std::clamp(u * static_cast<float>(samplesPerSegment_) - static_cast<float>(k), 0.0f, 1.0f);
  return pos_[k] + ratio * (pos_[k + 1] - pos_[k]);
}

glm::vec3 Curve::PositionAtDistance(float distance, bool useCache) const {
  return PositionAtFraction(FractionAtDistance(distance, useCache), useCache);
}

glm::vec3 Curve::TangentAtFraction(float fraction, bool useCache) const {
  AssertNumber(fraction, "curve fraction is NaN");
  const float u = std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(segmentCount());
  const int k = IntervalOf(u);
  if (!useCache) {
    const glm::vec3 d = Derivative(u);
    if (Normalizable(d)) return glm::normalize(d);
  }
  const float ratio = std::clamp(u * static_cast<float>(samplesPerSegment_) - static_cast<float>(k), 0.0f, 1.0f);
  const glm::vec3 blended = tan_[k] + ratio * (tan_[k + 1] - tan_[k]);
  return Normalizable(blended) ? glm::normalize(blended) : tan_[k];
}

glm::vec3 Curve::TangentAtDistance(float distance, bool useCache) const {
  return TangentAtFraction(FractionAtDistance(distance, useCache), useCache);
}

float Curve::RateAtFraction(float fraction, bool useCache) const {
  AssertNumber(fraction, "curve fraction is NaN");
  const float u = std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(segmentCount());
  if (!useCache) return glm::length(Derivative(u)) * static_cast<float>(segmentCount());
  const int k = IntervalOf(u);
  return (dist_[k + 1] - dist_[k]) * static_cast<float>(dist_.size() - 1);
}

}  // namespace splines

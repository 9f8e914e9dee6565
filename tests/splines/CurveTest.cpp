// Geometry and the arc-length table, without any game objects.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/splines/Curve.h"

namespace {

using splines::Curve;

const std::vector<glm::vec3> kSCurve = {{0, 0, 0}, {10, 0, 5}, {20, 0, -5}, {30, 0, 0}, {32, 2, 8}};

// Chord sum of the exact curve at a fine step: an estimate that shares nothing with the table.
float PolylineLength(const Curve& c, int steps) {
  float sum = 0;
  glm::vec3 prev = c.PositionAtFraction(0, false);
  for (int i = 1; i <= steps; ++i) {
    const glm::vec3 p = c.PositionAtFraction(static_cast<float>(i) / steps, false);
    sum += glm::length(p - prev);
    prev = p;
  }
  return sum;
}

TEST(Curve, StraightRowOfPointsIsAsLongAsItsPieces) {
  // Uneven spacing on purpose: the extrapolated end tangents must not bend or overshoot the line.
  const std::vector<glm::vec3> pts = {{0, 0, 0}, {3, 0, 0}, {10, 0, 0}};
  const Curve c(pts);
  EXPECT_NEAR(c.length(), 10.0f, 1e-4f);
  EXPECT_NEAR(c.DistanceOfPoint(1), 3.0f, 1e-4f);
  for (float d : {0.5f, 2.9f, 3.1f, 7.0f, 9.99f}) {
    const glm::vec3 p = c.PositionAtDistance(d, false);
    EXPECT_NEAR(p.x, d, 1e-3f) << d;
    EXPECT_NEAR(std::hypot(p.y, p.z), 0.0f, 1e-5f) << d;
    EXPECT_NEAR(c.TangentAtDistance(d).x, 1.0f, 1e-4f) << d;
  }
}

TEST(Curve, CurvedLengthMatchesAFinePolyline) {
  const Curve c(kSCurve);
  EXPECT_NEAR(c.length(), PolylineLength(c, 20000), 1e-3f);
  // A quarter circle of radius 10 from 7 points: centripetal Catmull-Rom stays close to the arc.
  std::vector<glm::vec3> arc;
  for (int i = 0; i <= 6; ++i) {
    const float a = 1.5707963f * i / 6;
    arc.push_back({10 * std::cos(a), 0, 10 * std::sin(a)});
  }
  EXPECT_NEAR(Curve(arc).length(), 15.70796f, 0.02f);
}

TEST(Curve, PassesThroughItsPointsAtTheirFractions) {
  const Curve c(kSCurve);
  for (int i = 0; i < c.pointCount(); ++i) {
    EXPECT_FLOAT_EQ(c.FractionOfPoint(i), static_cast<float>(i) / 4);
    for (bool cache : {true, false}) {
      const glm::vec3 p = c.PositionAtFraction(c.FractionOfPoint(i), cache);
      EXPECT_LT(glm::length(p - kSCurve[i]), 1e-4f) << i << " cache " << cache;
    }
    // Fraction and distance of a point map onto each other exactly: followers compare them with ==.
    EXPECT_EQ(c.DistanceAtFraction(c.FractionOfPoint(i)), c.DistanceOfPoint(i)) << i;
    EXPECT_EQ(c.FractionAtDistance(c.DistanceOfPoint(i)), c.FractionOfPoint(i)) << i;
  }
}

TEST(Curve, DistanceAndFractionRoundTripAndCacheAgreesWithExact) {
  const Curve c(kSCurve);
  for (bool cache : {true, false}) {
    for (int i = 0; i <= 40; ++i) {
      const float d = c.length() * i / 40;
      const float f = c.FractionAtDistance(d, cache);
      EXPECT_NEAR(c.DistanceAtFraction(f, cache), d, 1e-3f) << d << " cache " << cache;
    }
  }
  for (int i = 0; i <= 97; ++i) {
    const float d = c.length() * i / 97;
    EXPECT_LT(glm::length(c.PositionAtDistance(d, true) - c.PositionAtDistance(d, false)), 2e-3f) << d;
    EXPECT_GT(glm::dot(c.TangentAtDistance(d, true), c.TangentAtDistance(d, false)), 0.9999f) << d;
  }
}

TEST(Curve, OutOfRangeArgumentsClampAndDoubledPointsStayFinite) {
  const Curve c(kSCurve);
  EXPECT_EQ(c.FractionAtDistance(-5), 0.0f);
  EXPECT_EQ(c.FractionAtDistance(c.length() + 5), 1.0f);
  EXPECT_EQ(c.DistanceAtFraction(2), c.length());

  const std::vector<glm::vec3> doubled = {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  const Curve d(doubled);
  EXPECT_NEAR(d.length(), 10.0f, 1e-3f);
  for (int i = 0; i <= 30; ++i) {
    const float f = i / 30.0f;
    const glm::vec3 t = d.TangentAtFraction(f, i % 2 == 0);
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f) << f;
    EXPECT_TRUE(std::isfinite(d.PositionAtFraction(f, false).x)) << f;
  }
}

// A hint only saves the search: whatever interval it names, the sample is the one a fresh lookup gives.
TEST(Curve, SampleAtDistanceIsTheSameWhateverTheHint) {
  const Curve c(kSCurve);
  const double step = c.distanceTable()[1] - c.distanceTable()[0];
  struct Walk {
    const char* what;
    double from, by;
  };
  // Within an interval, onto the next or the one before, several at once, and past both ends.
  const Walk walks[] = {{"forward small", 0.0, step / 3},
                        {"back small", c.length(), -step / 3},
                        {"forward one", 0.0, step},
                        {"back one", c.length(), -step},
                        {"forward many", 0.0, step * 7.5},
                        {"back many", c.length(), -step * 7.5},
                        {"off the end", c.length() - 2 * step, step},
                        {"off the start", 2 * step, -step}};
  for (const Walk& w : walks) {
    int carried = -1;
    for (int i = 0; i < 400; ++i) {
      const double d = w.from + i * w.by;
      int fresh = -1, stale = 3, wild = 1 << 20, last = static_cast<int>(c.distanceTable().size()) - 2;
      const Curve::Sample want = c.SampleAtDistance(d, fresh);
      for (int* hint : {&carried, &stale, &wild, &last}) {
        const Curve::Sample got = c.SampleAtDistance(d, *hint);
        ASSERT_EQ(got.fraction, want.fraction) << w.what << " at " << d;
        ASSERT_EQ(got.position, want.position) << w.what << " at " << d;
        ASSERT_EQ(got.direction, want.direction) << w.what << " at " << d;
        ASSERT_EQ(*hint, fresh) << w.what << " at " << d;
      }
    }
  }
}

TEST(Curve, SharedCurvesAreOnePerPointListAndDensityWhileHeld) {
  const auto a = Curve::Shared(kSCurve);
  EXPECT_EQ(Curve::Shared(kSCurve), a);
  EXPECT_NE(Curve::Shared(kSCurve, 32), a);
  std::vector<glm::vec3> moved = kSCurve;
  moved[2].y += 1e-6f;  // any change of bits is another curve
  const auto b = Curve::Shared(moved);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->point(2), moved[2]);
  // The same table as a curve of its own.
  const Curve own(kSCurve);
  EXPECT_EQ(a->length(), own.length());
  EXPECT_EQ(a->PositionAtDistance(7.5), own.PositionAtDistance(7.5));
}

}  // namespace

// Precision on track a few kilometres long, checked against a reference curve written here: the same
// centripetal Catmull-Rom definition evaluated in double and measured by dense chord sums. The tolerance is
// what a player would notice: a centimetre of car spacing; the table promises a millimetre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/splines/Curve.h"
#include "splines/FollowerTestSupport.h"

namespace {

using glm::dvec3;
using splines::Curve;

// A winding line of 30 points 100 m apart along x from `x0`, swinging 40 m either side.
std::vector<glm::vec3> Winding(float x0) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < 30; ++i) out.push_back({x0 + 100.0f * i, 0.0f, 40.0f * std::sin(0.45f * i)});
  return out;
}

// The reference: Barry-Goldman on centripetal knots with phantom end points, then a table of chord sums
// at a step far finer than any track needs.
class Reference {
 public:
  explicit Reference(const std::vector<glm::vec3>& pts, int stepsPerSegment = 4000) {
    const int n = static_cast<int>(pts.size());
    auto P = [&](int i) { return dvec3(pts[static_cast<std::size_t>(i)]); };
    pos_.push_back(P(0));
    arc_.push_back(0.0);
    for (int i = 0; i + 1 < n; ++i) {
      const dvec3 p[4] = {i > 0 ? P(i - 1) : 2.0 * P(0) - P(1), P(i), P(i + 1),
                          i + 2 < n ? P(i + 2) : 2.0 * P(n - 1) - P(n - 2)};
      double t[4] = {0, 0, 0, 0};
      for (int k = 1; k < 4; ++k) t[k] = t[k - 1] + std::sqrt(glm::length(p[k] - p[k - 1]));
      for (int j = 1; j <= stepsPerSegment; ++j) {
        const double tt = t[1] + (t[2] - t[1]) * j / stepsPerSegment;
        auto lerp = [&](const dvec3& a, const dvec3& b, double ta, double tb) {
          return ((tb - tt) * a + (tt - ta) * b) / (tb - ta);
        };
        const dvec3 a1 = lerp(p[0], p[1], t[0], t[1]), a2 = lerp(p[1], p[2], t[1], t[2]),
                    a3 = lerp(p[2], p[3], t[2], t[3]);
        const dvec3 b1 = lerp(a1, a2, t[0], t[2]), b2 = lerp(a2, a3, t[1], t[3]);
        const dvec3 c = lerp(b1, b2, t[1], t[2]);
        arc_.push_back(arc_.back() + glm::length(c - pos_.back()));
        pos_.push_back(c);
      }
    }
  }
  double length() const { return arc_.back(); }
  dvec3 PositionAtDistance(double d) const {
    const auto it = std::upper_bound(arc_.begin(), arc_.end(), d);
    const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(it - arc_.begin()), 1, arc_.size() - 1) - 1;
    const double r = (d - arc_[k]) / (arc_[k + 1] - arc_[k]);
    return pos_[k] + r * (pos_[k + 1] - pos_[k]);
  }

 private:
  std::vector<dvec3> pos_;
  std::vector<double> arc_;
};

double Gap(const glm::vec3& a, const dvec3& b) { return glm::length(dvec3(a) - b); }

TEST(LongTrack, CurveAgreesWithTheReferenceAndTheCacheWithTheExactLookups) {
  for (float x0 : {0.0f, 2000.0f}) {
    SCOPED_TRACE(testing::Message() << "starting at x = " << x0);
    const std::vector<glm::vec3> pts = Winding(x0);
    const Curve curve(pts);
    const Reference ref(pts);
    EXPECT_NEAR(curve.length(), ref.length(), 1e-3);
    double worstExact = 0, worstCached = 0, worstFraction = 0, worstCachedPosition = 0;
    for (double d = 0; d <= curve.length(); d += 1.37) {
      worstExact = std::max(worstExact, Gap(curve.PositionAtDistance(d, false), ref.PositionAtDistance(d)));
      worstCached = std::max(worstCached, Gap(curve.PositionAtDistance(d, true), ref.PositionAtDistance(d)));
      const double f = d / curve.length();
      worstFraction = std::max(worstFraction, std::abs(curve.DistanceAtFraction(f, true) - curve.DistanceAtFraction(f, false)));
      worstCachedPosition = std::max(worstCachedPosition, static_cast<double>(glm::length(
                                                              curve.PositionAtFraction(f, true) - curve.PositionAtFraction(f, false))));
      // The two lookups of a distance invert each other, exactly as well far out as near the start.
      EXPECT_NEAR(curve.DistanceAtFraction(curve.FractionAtDistance(d, false), false), d, 1e-5) << d;
    }
    EXPECT_LT(worstExact, 1e-3) << "exact lookups against the reference";
    EXPECT_LT(worstCached, 1.5e-3) << "cached lookups against the reference";
    EXPECT_LT(worstFraction, Curve::kCacheTolerance) << "cached fraction -> distance against exact";
    EXPECT_LT(worstCachedPosition, Curve::kCacheTolerance) << "cached fraction -> position against exact";
  }
}

// Unevenly spaced points make the speed along the curve vary, so the exact lookup has to solve for it.
TEST(LongTrack, ExactDistanceLookupHoldsFarOutOnAStraightLine) {
  std::vector<glm::vec3> pts;
  for (int i = 0; i <= 40; ++i) pts.push_back({200.0f * static_cast<float>(i / 2) + (i % 2 ? 60.0f : 0.0f), 0, 0});
  const Curve curve(pts);
  ASSERT_NEAR(curve.length(), 4000.0, 1e-3);
  for (double d : {0.3, 1234.5, 2999.3, 3333.3, 3700.1}) {
    for (bool cache : {true, false}) {
      EXPECT_NEAR(curve.PositionAtDistance(d, cache).x, d, 1e-3) << d << " cache " << cache;
      EXPECT_NEAR(curve.DistanceAtFraction(curve.FractionAtDistance(d, cache), cache), d, 1e-3) << d << " cache " << cache;
    }
  }
}

using LongTrackFollowers = test_support::WorldTest;

// Two cars 10 m apart far along a straight line, stepped per frame: the spacing stays 10 m and each has
// gone exactly the sum of its steps.
TEST_F(LongTrackFollowers, SpacingAndDistanceRunKeepTheirSum) {
  splines::Spline* line = nullptr;
  Build([&](engine::World& w) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 40; ++i) pts.push_back({100.0f * i, 0, 0});
    line = &splines_test::MakeSpline(w, "Line", pts);
  });
  Step(1, 0.0f);
  struct Case {
    float speed;  // world units a second
    int frames;
  };
  for (const Case c : {Case{1.0f, 1200}, Case{6.0f, 1200}, Case{30.0f, 6000}}) {
    SCOPED_TRACE(testing::Message() << c.speed << " m/s for " << c.frames << " frames");
    std::vector<splines::SplineFollower*> cars;
    Build([&](engine::World& w) {
      for (double at : {1990.0, 2000.0}) {
        auto& f = w.CreateObject("Car").AddComponent<splines::SplineFollower>();
        f.SetSpline(line);
        f.SetPosition(at - (c.frames > 1200 ? 1900.0 : 0.0));
        cars.push_back(&f);
      }
    });
    Step(1, 0.0f);
    const double start = cars[1]->position();
    double sum = 0;
    for (auto* f : cars) f->SetSpeed(c.speed);
    for (int i = 0; i < c.frames; ++i) {
      Step(1, test_support::kFrame);
      sum += static_cast<double>(c.speed * test_support::kFrame);
    }
    EXPECT_NEAR(cars[1]->position() - cars[0]->position(), 10.0, 0.01);
    EXPECT_NEAR(cars[1]->position() - start, sum, 0.01);
    EXPECT_NEAR(cars[1]->transform().position().x, cars[1]->position(), 1e-3) << "placed where it is";
    for (auto* f : cars) world.Destroy(f->gameObject());
  }
}

// A follower run along the winding track ends up on the reference curve at the distance it ran.
TEST_F(LongTrackFollowers, AFollowerRunAlongTheWindingTrackStaysOnTheReference) {
  const std::vector<glm::vec3> pts = Winding(1000.0f);
  splines::SplineFollower* f = nullptr;
  Build([&](engine::World& w) {
    auto& spline = splines_test::MakeSpline(w, "Winding", pts);
    f = &w.CreateObject("Car").AddComponent<splines::SplineFollower>();
    f->SetSpline(&spline);
    f->SetPosition(5.0);
  });
  Step(1, 0.0f);
  const Reference ref(pts);
  f->SetSpeed(10.0f);
  double sum = 5.0;
  for (int i = 0; i < 6 * 60 * 4; ++i) {  // 4 minutes at 10 m/s: 2.4 km
    Step(1, test_support::kFrame);
    sum += static_cast<double>(10.0f * test_support::kFrame);
  }
  EXPECT_NEAR(f->position(), sum, 0.01);
  EXPECT_LT(Gap(f->transform().position(), ref.PositionAtDistance(sum)), 0.01);
}

// A doubled point is merged (and named in the log) wherever the track sits, so it cannot bend the line.
TEST_F(LongTrackFollowers, CoincidingPointsAreMergedWithALogLine) {
  struct Case {
    float x0;
    float apart;  // between the doubled point and its twin
  };
  int built = 0;
  for (const Case c : {Case{0, 0}, Case{3000, 0}, Case{3000, 4e-4f}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.x0 << ", " << c.apart << " apart");
    const std::string name = "Doubled" + std::to_string(built++);
    splines::Spline* s = nullptr;
    Build([&](engine::World& w) {
      s = &splines_test::MakeSpline(w, name, {{c.x0, 0, 0}, {c.x0 + 100, 0, 0}, {c.x0 + 100 + c.apart, 0, 0},
                                              {c.x0 + 200, 0, 0}, {c.x0 + 300, 0, 0}});
    });
    Step(1, 0.0f);
    ASSERT_TRUE(s->IsInitialized());
    EXPECT_EQ(world.LogCount("Spline '" + name + "': control point '" + name + ".2' coincides with '" + name +
                             ".1'; merged into it"),
              1);
    EXPECT_EQ(s->controlPointCount(), 4);
    EXPECT_NEAR(s->Length(), 300.0, 1e-3);
    double bend = 0;
    for (double d = 0; d <= 300; d += 0.5) bend = std::max(bend, std::abs(double(s->PositionAtDistance(d, false).z)));
    EXPECT_LT(bend, 1e-4);
    EXPECT_NEAR(s->controlPoint(2)->distance(), 200.0, 1e-3) << "the point after the merged one";
  }
}

}  // namespace

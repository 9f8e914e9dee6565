// The Spline and ControlPoint components in a scene.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "splines/SplineTestSupport.h"
#include "support/WorldFixture.h"

namespace {

using namespace splines;
using splines_test::MakeSpline;
using splines_test::NameOf;

// Exercises spline set-up, control point queries, connections between points and the choice of
// travel direction on small scenes made with MakeSpline. Build creates the objects and Step runs
// the frame in which Start initialises a spline, so a test steps before it asks for
// controlPoint(i). The early query test leaves that step out on purpose, to show a point
// initialising its spline by itself. JunctionTag is an empty component that serves as the metadata
// to look up.
struct JunctionTag : engine::Component {};

class SplineSceneTest : public test_support::WorldTest {};

TEST_F(SplineSceneTest, InitialisesInStartFromChildWorldPositionsInChildOrder) {
  Spline* spline = nullptr;
  Build([&](engine::World& w) {
    engine::GameObject& root = w.CreateObject("Track");
    root.transform().SetPosition({0, 5, 0});
    spline = &MakeSpline(w, "Line", {{0, 5, 0}, {3, 5, 0}, {10, 5, 0}}, &root);
    w.CreateObject("Decoration", &spline->gameObject());  // no ControlPoint: skipped
  });
  // A curve through the same points held elsewhere (as the level reader holds its tracks') is reused.
  const std::vector<glm::vec3> line = {{0, 5, 0}, {3, 5, 0}, {10, 5, 0}};
  // Must stay held to the end of the test: it is compared by address with the spline's curve, and
  // its length is read again after the spline has moved on to another curve.
  const auto held = Curve::Shared(line);
  EXPECT_FALSE(spline->IsInitialized());
  Step();
  ASSERT_TRUE(spline->IsInitialized());
  EXPECT_EQ(&spline->curve(), held.get());
  EXPECT_EQ(spline->controlPointCount(), 3);
  EXPECT_NEAR(spline->Length(), 10.0f, 1e-4f);
  EXPECT_NEAR(spline->PositionAtDistance(4).y, 5.0f, 1e-5f);
  for (int i = 0; i < 3; ++i) {
    ControlPoint* p = spline->controlPoint(i);
    EXPECT_EQ(NameOf(p), "Line." + std::to_string(i));
    EXPECT_EQ(p->spline(), spline);
    EXPECT_EQ(p->index(), i);
  }
  // The distance runs along the curve from point 0, here from x = 0 to x = 3.
  EXPECT_NEAR(spline->controlPoint(1)->distance(), 3.0f, 1e-4f);
  EXPECT_TRUE(spline->controlPoint(0)->isStart());
  EXPECT_TRUE(spline->controlPoint(2)->isEnd());
  EXPECT_FALSE(spline->controlPoint(1)->isEnd());

  // Moved points count only after another Initialize.
  spline->controlPoint(2)->transform().SetPosition({20, 5, 0});
  EXPECT_NEAR(spline->Length(), 10.0f, 1e-4f);
  spline->Initialize();
  EXPECT_NEAR(spline->Length(), 20.0f, 1e-3f);
  // Initialising again must switch to another curve and leave the shared one unchanged, since
  // other holders may still use it. So held still measures 10 while the spline measures 20.
  EXPECT_NE(&spline->curve(), held.get());
  EXPECT_NEAR(held->length(), 10.0f, 1e-4f);
}

TEST_F(SplineSceneTest, TooFewPointsIsLoggedAndLeavesItUninitialised) {
  Spline* spline = nullptr;
  Build([&](engine::World& w) { spline = &MakeSpline(w, "Stub", {{0, 0, 0}}); });
  Step();
  EXPECT_FALSE(spline->IsInitialized());
  // The explicit attempt fails as well, and the count of 1 below means that a repeated failure
  // adds no second message.
  EXPECT_FALSE(spline->EnsureInitialized());
  EXPECT_EQ(world.LogCount("Spline 'Stub': needs at least 2 control points, has 1; it stays uninitialised"), 1);
}

TEST_F(SplineSceneTest, ControlPointEarlyQueriesInitialiseTheirSpline) {
  Spline* spline = nullptr;
  Build([&](engine::World& w) { spline = &MakeSpline(w, "Line", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}); });
  // Goes through the transform's children because the spline has not numbered its points yet.
  ControlPoint* mid = spline->gameObject().transform().GetChild(1).gameObject().GetComponent<ControlPoint>();
  EXPECT_EQ(mid->spline(), spline);  // found through the parent before any numbering
  EXPECT_EQ(mid->index(), -1);
  // The order of these checks matters: reading index gave -1 without initialising anything, while
  // distance needs the curve and so initialises the spline. After that index is 1 and fraction is
  // 4 / 8 = 0.5.
  EXPECT_NEAR(mid->distance(), 4.0f, 1e-4f);
  EXPECT_TRUE(spline->IsInitialized());
  EXPECT_EQ(mid->index(), 1);
  EXPECT_FLOAT_EQ(mid->fraction(), 0.5f);
}

TEST_F(SplineSceneTest, MetadataIsFoundByTypeAndNeverCreated) {
  Spline* spline = nullptr;
  Build([&](engine::World& w) { spline = &MakeSpline(w, "Line", {{0, 0, 0}, {4, 0, 0}}); });
  Step();
  ControlPoint* tagged = spline->controlPoint(0);
  ControlPoint* plain = spline->controlPoint(1);
  auto& tag = tagged->gameObject().AddComponent<JunctionTag>();
  EXPECT_EQ(tagged->GetMetadata<JunctionTag>(), &tag);
  // Taken before the lookup, so that a component added as a side effect would show as a
  // difference.
  const std::size_t before = plain->gameObject().components().size();
  EXPECT_EQ(plain->GetMetadata<JunctionTag>(), nullptr);
  EXPECT_EQ(plain->gameObject().components().size(), before);
}

TEST_F(SplineSceneTest, ConnectionListsTheOthersInJoiningOrderAndForgetsDestroyedPoints) {
  Spline *a = nullptr, *b = nullptr, *c = nullptr;
  Build([&](engine::World& w) {
    a = &MakeSpline(w, "A", {{0, 0, 0}, {10, 0, 0}});
    b = &MakeSpline(w, "B", {{10, 0, 0}, {10, 0, 10}});
    c = &MakeSpline(w, "C", {{10, 0, 0}, {20, 0, 10}});
  });
  Step();
  ControlPoint& a1 = *a->controlPoint(1);
  ControlPoint& b0 = *b->controlPoint(0);
  ControlPoint& c0 = *c->controlPoint(0);
  const auto junction = Connection::Join({&a1, &b0, &c0});
  EXPECT_EQ(a1.connection(), junction.get());
  auto names = [](const std::vector<ControlPoint*>& v) {
    std::vector<std::string> out;
    for (auto* p : v) out.push_back(NameOf(p));
    return out;
  };
  // The point asked about is left out and the rest keep the order given to Join, so b0 sees A.1
  // before C.0.
  EXPECT_EQ(names(junction->Others(b0)), (std::vector<std::string>{"A.1", "C.0"}));
  EXPECT_EQ(names(a1.ConnectedPoints()), (std::vector<std::string>{"B.0", "C.0"}));

  // Joining another connection leaves the first.
  const auto other = Connection::Join({&c0});
  EXPECT_EQ(names(a1.ConnectedPoints()), (std::vector<std::string>{"B.0"}));
  // c0 is the sole member of its new connection, so it has no others to list.
  EXPECT_TRUE(c0.ConnectedPoints().empty());

  world.Destroy(b0.gameObject());
  Step();
  EXPECT_TRUE(a1.ConnectedPoints().empty());
}

TEST_F(SplineSceneTest, AutoHeadingLeavesEndsAndKeepsDirectionInTheMiddle) {
  Spline* s = nullptr;
  Build([&](engine::World& w) { s = &MakeSpline(w, "Line", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}); });
  Step();
  struct Case {
    int index;
    Heading heading;
    int before, after;
  };
  // Auto turns round at an end: point 0 turns -1 into 1 and point 2 turns 1 into -1, while point 1
  // in the middle keeps either direction. Forward and Backward ignore the incoming direction,
  // giving 1 and -1 even where that leads off the curve.
  for (const Case& k :
       {Case{0, Heading::Auto, -1, 1}, Case{2, Heading::Auto, 1, -1}, Case{1, Heading::Auto, -1, -1},
        Case{1, Heading::Auto, 1, 1}, Case{2, Heading::Forward, -1, 1}, Case{0, Heading::Backward, 1, -1}})
    EXPECT_EQ(ResolveHeading(*s->controlPoint(k.index), k.heading, k.before), k.after)
        << "point " << k.index << " heading " << int(k.heading) << " from " << k.before;
}

}  // namespace

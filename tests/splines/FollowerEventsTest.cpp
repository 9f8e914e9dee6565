// Control-point and end events, following onto other splines, and listener identity.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/Event.h"
#include "splines/FollowerTestSupport.h"

namespace {

using namespace splines;
using splines_test::NameOf;
using splines_test::TrackTest;

using FollowerEvents = TrackTest;

// Puts a follower on the fixture's tracks, moves it by one long frame and compares the recorded
// event names, in order, with the expected list. Listeners added through the fixture write to its
// shared `events`, so loops over cases clear it before each new follower. The later tests drive an
// `engine::Event` directly, with components as listener owners, to pin down which listeners count
// as the same and when they go away.
TEST_F(FollowerEvents, PointsCrossedInOneAdvanceAreRaisedInTravelOrder) {
  struct Case {
    float start, step;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {5, 20, {"A.1", "A.2"}},
      {25, -20, {"A.2", "A.1"}},
      {10, 5, {}},       // standing on a point does not reach it
      {15, 5, {"A.2"}},  // arriving exactly does
      {20, -20, {"A.1", "A.0", "end A.0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.start << " by " << k.step);
    events.clear();
    SplineFollower& f = AddFollower(a, k.start);
    // The follower stands on each point while its listeners run.
    f.onControlPointReached.AddListener(f, &k, [&](FollowerEvent& e) {
      EXPECT_EQ(e.spline, a);
      EXPECT_EQ(e.position, e.controlPoint->fraction());
      EXPECT_EQ(e.follower.position(), e.controlPoint->distance());
    });
    // Listen keys its closures by the fixture and the one above is keyed by `&k`, so both are
    // accepted for the same owner.
    Listen(f);
    Advance(f, k.step);
    EXPECT_EQ(events, k.events);
    // No case runs past A's 30 m end, so only the lower bound is applied here.
    EXPECT_NEAR(f.position(), std::max(0.0f, k.start + k.step), 1e-4f);
    // A follower left alive would keep its speed, move in the next case's frame and add its own
    // names to `events`.
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerEvents, FollowInsideAnEventTakesTheRestOfTheAdvanceOntoTheBranch) {
  SplineFollower& f = AddFollower(a, 5);
  Listen(f);
  Spline* readBack = nullptr;
  float readPosition = -1;
  f.onControlPointReached.AddListener(f, &readBack, [&](FollowerEvent& e) {
    // B.1 raises this event too; without the check, Follow would put the follower back at B's
    // start.
    if (e.controlPoint != a->controlPoint(1)) return;
    e.Follow(*b->controlPoint(0));
    // Read after Follow, to show that the event itself now describes the new place.
    readBack = e.spline;
    readPosition = e.position;
  });
  Advance(f, 20);  // 5 m on A to the junction, the other 15 on B: past B.1, never to A.2
  EXPECT_EQ(events, (std::vector<std::string>{"A.1", "B.1"}));
  EXPECT_EQ(readBack, b);
  EXPECT_FLOAT_EQ(readPosition, 0);
  EXPECT_EQ(f.spline(), b);
  EXPECT_EQ(f.direction(), 1);  // Auto off a start point: forward
  EXPECT_NEAR(f.position(), 15, 1e-4f);
  EXPECT_LT(glm::length(f.transform().position() - glm::vec3(10, 0, 15)), 1e-3f);
  EXPECT_NEAR(f.transform().forward().z, 1, 1e-4f);
}

TEST_F(FollowerEvents, EndReachedTakesTheDefaultFollowUp) {
  // D is a straight diagonal of about 28.28 m, so the second case ends near 23.28.
  const float lengthD = d->Length();
  struct Case {
    ControlPoint* target;  // follow-up of A's end, or none
    Spline* spline;
    float position;
    int direction;
    std::vector<std::string> events;
  };
  // Each run starts at 25 and goes 10: 5 m reach A's end and 5 remain. Entering C at its 10 m
  // point therefore gives 15, and with no follow-up the follower stays at 30.
  const Case cases[] = {
      {c->controlPoint(0), c, 5, 1, {"A.3", "end A.3"}},
      {d->controlPoint(2), d, lengthD - 5, -1, {"A.3", "end A.3"}},  // onto an end: back along it
      {c->controlPoint(1), c, 15, 1, {"A.3", "end A.3"}},            // a middle point keeps the direction
      {nullptr, a, 30, 1, {"A.3", "end A.3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "follow-up " << NameOf(k.target));
    events.clear();
    // A's end point is shared by all cases, so the null case also has to clear the previous
    // follow-up.
    a->controlPoint(3)->SetFollowUp(k.target);
    SplineFollower& f = AddFollower(a, 25);
    Listen(f);
    EXPECT_TRUE(f.onEndReached.AddListener(f, &SplineFollower::FollowUp));
    Advance(f, 10);
    EXPECT_EQ(f.spline(), k.spline);
    EXPECT_NEAR(f.position(), k.position, 1e-3f);
    EXPECT_EQ(f.direction(), k.direction);
    // The point joined is not reported, and 5 m is too short to reach the next one.
    EXPECT_EQ(events, k.events);
    EXPECT_LT(glm::length(f.transform().position() - k.spline->PositionAtDistance(k.position)), 1e-3f);
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerEvents, ListenersStayWithTheFollowerAcrossSplines) {
  SplineFollower& f = AddFollower(a, 5);
  Listen(f);
  // No listener is added again: 5 m plus 10 crosses B.1 at 10 m.
  f.SetSpline(b);  // at 5 m on B
  Advance(f, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"B.1"}));
}

// A component, so that it can own listeners and be destroyed with its object.
struct Counter : engine::Component {
  int calls = 0;
  void Hear(int&) { ++calls; }
};
int freeCalls = 0;
void FreeHear(int&) { ++freeCalls; }

TEST_F(FollowerEvents, AListenerIsAcceptedOnceAndDiesWithItsOwner) {
  Counter* one = nullptr;
  Counter* two = nullptr;
  Build([&](engine::World& w) {
    one = &w.CreateObject("One").AddComponent<Counter>();
    two = &w.CreateObject("Two").AddComponent<Counter>();
  });
  engine::Event<int> event;
  int keyed = 0, twosClosure = 0;
  EXPECT_TRUE(event.AddListener<&Counter::Hear>(*one));
  EXPECT_FALSE(event.AddListener<&Counter::Hear>(*one));
  EXPECT_TRUE(event.AddListener<&Counter::Hear>(*two));  // same member, other object
  EXPECT_TRUE(event.AddListener(*one, &FreeHear));
  EXPECT_FALSE(event.AddListener(*one, &FreeHear));
  EXPECT_TRUE(event.AddListener(*two, &FreeHear));  // same function, other owner
  EXPECT_TRUE(event.AddListener(*one, &keyed, [&](int&) { ++keyed; }));
  // Owner and key decide identity, not the closure: the first one stays, so `keyed` rises by 1 and
  // not by 100.
  EXPECT_FALSE(event.AddListener(*one, &keyed, [&](int&) { keyed += 100; }));
  EXPECT_TRUE(event.AddListener(*two, &keyed, [&](int&) { ++twosClosure; }));
  EXPECT_EQ(event.listenerCount(), 6);
  freeCalls = 0;
  int data = 0;
  event.Invoke(data);
  EXPECT_EQ(one->calls, 1);
  EXPECT_EQ(two->calls, 1);
  EXPECT_EQ(freeCalls, 2);
  EXPECT_EQ(keyed, 1);
  EXPECT_EQ(twosClosure, 1);

  EXPECT_TRUE(event.RemoveListener<&Counter::Hear>(*one));
  EXPECT_FALSE(event.RemoveListener<&Counter::Hear>(*one));
  EXPECT_TRUE(event.RemoveListener(*one, &keyed));
  // `two` must not be read after this, so the checks below use only `one`, the locals and the
  // global count.
  world.Destroy(two->gameObject());
  Step();  // every kind of listener goes with its owner
  event.Invoke(data);
  EXPECT_EQ(one->calls, 1);
  EXPECT_EQ(keyed, 1);
  EXPECT_EQ(twosClosure, 1);
  EXPECT_EQ(freeCalls, 3) << "only one's function is left";
  // Of six, two were removed by hand and three went with `two`.
  EXPECT_EQ(event.listenerCount(), 1);
}

TEST_F(FollowerEvents, AListenerRemovedByAnEarlierOneIsNotCalled) {
  Counter* owner = nullptr;
  Build([&](engine::World& w) { owner = &w.CreateObject("Owner").AddComponent<Counter>(); });
  engine::Event<int> event;
  int second = 0;
  // Added first so that it runs first; its own key, `&event`, just has to differ from `&second`.
  event.AddListener(*owner, &event, [&](int&) { event.RemoveListener(*owner, &second); });
  event.AddListener(*owner, &second, [&](int&) { ++second; });
  int data = 0;
  event.Invoke(data);
  EXPECT_EQ(second, 0);
}

}  // namespace

// How a follower moves: modes, ends, update phases, speed, warps and its initial position.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <glm/geometric.hpp>

#include "splines/FollowerTestSupport.h"

namespace {

using namespace splines;
using splines_test::MakeSpline;
using splines_test::TrackTest;

using FollowerMotion = TrackTest;

TEST_F(FollowerMotion, EveryModeMovesTheSameDistancePerUpdate) {
  Spline* curve = nullptr;
  Build([&](engine::World& w) { curve = &MakeSpline(w, "S", {{0, 0, 0}, {10, 0, 5}, {20, 0, -5}, {30, 0, 0}}); });
  struct Case {
    MoveMode mode;
    bool cache;
    Spline* spline;
    float speed;  // 1 world unit per second on A, whatever the mode's unit
    float tolerance;
  };
  const Case cases[] = {
      {MoveMode::Relative, true, a, 1.0f / 30, 1e-4f},
      {MoveMode::Relative, false, a, 1.0f / 30, 1e-4f},
      {MoveMode::AbsolutePrecise, true, a, 1, 1e-4f},
      {MoveMode::AbsolutePrecise, false, a, 1, 1e-4f},
      {MoveMode::AbsoluteExtrapolate, true, a, 1, 1e-4f},
      {MoveMode::AbsoluteExtrapolate, false, a, 1, 1e-4f},
      {MoveMode::AbsolutePrecise, true, curve, 1, 1e-4f},
      {MoveMode::AbsolutePrecise, false, curve, 1, 1e-4f},
      // First-order steps drift a little where the curve bends.
      {MoveMode::AbsoluteExtrapolate, true, curve, 1, 2e-3f},
      {MoveMode::AbsoluteExtrapolate, false, curve, 1, 2e-3f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(k.mode) << " cache " << k.cache << " on "
                                    << k.spline->gameObject().name());
    SplineFollower& f = AddFollower(k.spline, 3, [&](SplineFollower& x) {
      x.moveMode = k.mode;
      x.useCache = k.cache;
    });
    f.SetSpeed(k.speed * 6);  // 0.1 m per frame
    for (int i = 1; i <= 30; ++i) {
      const float before = f.position();
      Step();
      ASSERT_NEAR(f.position() - before, 0.1f, k.tolerance) << "frame " << i;
    }
    EXPECT_NEAR(f.position(), 6.0f, 30 * k.tolerance);
    EXPECT_LT(glm::length(f.transform().position() - k.spline->PositionAtDistance(f.position())), 2e-3f);
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerMotion, EndsClampLoopOrBounce) {
  struct Case {
    Clamp clamp;
    float start, step;
    float position;
    int direction;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {Clamp::Clamp, 25, 10, 30, 1, {"A.3", "end A.3"}},
      {Clamp::Loop, 25, 10, 5, 1, {"A.3", "end A.3"}},
      {Clamp::PingPong, 25, 10, 25, -1, {"A.3", "end A.3"}},
      {Clamp::Clamp, 5, -10, 0, -1, {"A.0", "end A.0"}},
      {Clamp::Loop, 5, -10, 25, -1, {"A.0", "end A.0"}},
      {Clamp::PingPong, 5, -10, 5, 1, {"A.0", "end A.0"}},
      // Landing exactly on the end reaches it; looping waits for the next step.
      {Clamp::Loop, 25, 5, 30, 1, {"A.3", "end A.3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "clamp " << int(k.clamp) << " from " << k.start << " by " << k.step);
    events.clear();
    SplineFollower& f = AddFollower(a, k.start, [&](SplineFollower& x) { x.clamp = k.clamp; });
    Listen(f);
    Advance(f, k.step);
    EXPECT_NEAR(f.position(), k.position, 1e-4f);
    EXPECT_EQ(f.direction(), k.direction);
    EXPECT_EQ(events, k.events);
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerMotion, StandingOnAClampedEndRaisesNothingMore) {
  SplineFollower& f = AddFollower(a, 25);
  Listen(f);
  Advance(f, 10);
  Advance(f, 10);
  Advance(f, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"A.3", "end A.3"}));
  EXPECT_FLOAT_EQ(f.position(), 30);
}

// Moves by a shared speed, as the game's trains do, and records what the hooks were given.
struct SharedSpeedFollower : SplineFollower {
  static inline float sharedSpeed = 0;
  std::vector<float> steps, afters;
  float StepDistance(float frameDelta) override {
    steps.push_back(frameDelta);
    return sharedSpeed * frameDelta;
  }
  void AfterAdvance(float frameDelta) override {
    afters.push_back(frameDelta);
    sharedSpeed = 10;  // the lead car sets the pace for the next advance
  }
};

TEST_F(FollowerMotion, UpdatePhaseDecidesHowOftenAndWithWhichDelta) {
  auto make = [&](UpdateIn phase) -> SharedSpeedFollower& {
    return AddFollower<SharedSpeedFollower>(a, 0, [&](SharedSpeedFollower& x) {
      x.SetUpdateIn(phase);
      x.SetSpeed(1);
    });
  };
  SharedSpeedFollower& physics = make(UpdateIn::PhysicsStep);
  SharedSpeedFollower& frame = make(UpdateIn::Frame);
  SharedSpeedFollower& late = make(UpdateIn::AfterFrame);
  for (SharedSpeedFollower* f : {&physics, &frame, &late}) f->steps.clear(), f->afters.clear();
  SharedSpeedFollower::sharedSpeed = 1;

  Step(1, 0.05f);  // two physics steps of 0.02, then the frame's own update and late update
  EXPECT_EQ(physics.steps.size(), 2u);
  for (float dt : physics.steps) EXPECT_FLOAT_EQ(dt, 0.02f);
  EXPECT_EQ(physics.afters, physics.steps);
  EXPECT_NEAR(physics.position(), 0.02f * 1 + 0.02f * 10, 1e-5f);  // AfterAdvance changed the pace
  ASSERT_EQ(frame.steps.size(), 1u);
  EXPECT_FLOAT_EQ(frame.steps[0], 0.05f);
  EXPECT_NEAR(frame.position(), 0.5f, 1e-5f);  // 10 per second by then
  ASSERT_EQ(late.steps.size(), 1u);
  EXPECT_FLOAT_EQ(late.steps[0], 0.05f);
  EXPECT_NEAR(late.position(), 0.5f, 1e-5f);
}

// Which of its three phase callbacks the engine calls: only the one of its update phase, and after a
// change, the new one from the next frame.
struct PhaseCountingFollower : SplineFollower {
  int fixed = 0, frame = 0, late = 0;
  void AfterFixedUpdate() override { ++fixed, SplineFollower::AfterFixedUpdate(); }
  void AfterUpdate() override { ++frame, SplineFollower::AfterUpdate(); }
  void AfterLateUpdate() override { ++late, SplineFollower::AfterLateUpdate(); }
  std::vector<int> Take() { return {std::exchange(fixed, 0), std::exchange(frame, 0), std::exchange(late, 0)}; }
};

TEST_F(FollowerMotion, IsCalledOnlyInItsUpdatePhase) {
  struct Case {
    UpdateIn phase;
    std::vector<int> calls;  // in physics steps, frames, after frames, over one frame of two steps
  };
  const Case cases[] = {{UpdateIn::PhysicsStep, {2, 0, 0}}, {UpdateIn::Frame, {0, 1, 0}}, {UpdateIn::AfterFrame, {0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    auto& f = AddFollower<PhaseCountingFollower>(a, 0, [&](PhaseCountingFollower& x) { x.SetUpdateIn(c.phase); });
    f.SetSpeed(1);
    f.Take();
    Step(1, 0.04f);
    EXPECT_EQ(f.Take(), c.calls);
  }
  auto& f = AddFollower<PhaseCountingFollower>(a, 0);
  f.SetSpeed(1);
  Step(1, 0.04f);
  f.Take();
  f.SetUpdateIn(UpdateIn::PhysicsStep);
  Step(1, 0.04f);
  EXPECT_EQ(f.Take(), (std::vector<int>{0, 1, 0})) << "the frame of the change keeps the old lists";
  EXPECT_NEAR(f.position(), 0.04f, 1e-5f) << "and moves in neither phase";
  Step(1, 0.04f);
  EXPECT_EQ(f.Take(), (std::vector<int>{2, 0, 0}));
  EXPECT_NEAR(f.position(), 0.08f, 1e-5f);
}

// Advances 1 m per update whatever its speed, to show the speed setting gates moving.
struct MetreFollower : SplineFollower {
  float StepDistance(float) override { return 1; }
};

TEST_F(FollowerMotion, SpeedSignSetsDirectionAndZeroNeverMoves) {
  struct Case {
    float speed;
    int direction;
    float position;
    float facingX;
  };
  for (const Case& k : {Case{0, 1, 15, 1}, Case{2, 1, 16, 1}, Case{-2, -1, 14, -1}}) {
    SCOPED_TRACE(testing::Message() << "speed " << k.speed);
    MetreFollower& f = AddFollower<MetreFollower>(a, 15);
    f.transform().SetPosition({99, 99, 99});
    f.SetSpeed(k.speed);
    EXPECT_EQ(f.direction(), k.direction);
    Step();
    EXPECT_FLOAT_EQ(f.position(), k.position);
    // The forced update put the object back on the track even when it did not advance.
    EXPECT_LT(glm::length(f.transform().position() - glm::vec3(k.position, 0, 0)), 1e-4f);
    EXPECT_NEAR(f.transform().forward().x, k.facingX, 1e-4f);
    Step(5);
    EXPECT_FLOAT_EQ(f.position(), k.speed == 0 ? 15 : k.position + 5 * k.direction);
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerMotion, WarpShiftsAtOnceHonouringTheEndsAndRaisesNothing) {
  struct Case {
    Clamp clamp;
    float start, by, position;
    int direction;
  };
  const Case cases[] = {
      {Clamp::Clamp, 25, 10, 30, 1},     {Clamp::Clamp, 5, -10, 0, 1},     {Clamp::Clamp, 5, 12, 17, 1},
      {Clamp::Loop, 25, 10, 5, 1},       {Clamp::Loop, 5, -10, 25, 1},     {Clamp::Loop, 5, 70, 15, 1},
      {Clamp::PingPong, 25, 10, 25, -1}, {Clamp::PingPong, 5, -10, 5, -1}, {Clamp::PingPong, 5, 60, 5, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "clamp " << int(k.clamp) << " from " << k.start << " by " << k.by);
    events.clear();
    SplineFollower& f = AddFollower(a, k.start, [&](SplineFollower& x) { x.clamp = k.clamp; });
    Listen(f);
    f.Warp(k.by);
    EXPECT_NEAR(f.position(), k.position, 1e-4f);
    EXPECT_EQ(f.direction(), k.direction);
    EXPECT_NEAR(f.transform().position().x, k.position, 1e-4f);
    EXPECT_TRUE(events.empty());
    world.Destroy(f.gameObject());
  }
}

TEST_F(FollowerMotion, StoppedFollowerSitsAtItsInitialPosition) {
  SplineFollower& f = AddFollower(a, 12, [](SplineFollower& x) { x.playOnStart = false; });
  EXPECT_FALSE(f.isPlaying());
  EXPECT_FLOAT_EQ(f.initialPosition(), 12);
  EXPECT_NEAR(f.transform().position().x, 12, 1e-4f);
  f.SetSpeed(6);
  Step(10);
  EXPECT_FLOAT_EQ(f.position(), 12);

  f.SetRelativePosition(0.5f);  // placing a stopped follower moves where it will start
  EXPECT_FLOAT_EQ(f.initialPosition(), 15);
  EXPECT_NEAR(f.transform().position().x, 15, 1e-4f);

  f.Play();
  Step(10);
  EXPECT_NEAR(f.position(), 16, 1e-4f);
  f.paused = true;
  Step(10);
  EXPECT_NEAR(f.position(), 16, 1e-4f);
  f.paused = false;
  f.Stop();
  EXPECT_NEAR(f.initialPosition(), 16, 1e-4f);
  f.SetPosition(2);  // stopped: sets the initial position, which Play starts from
  f.Play();
  Step(10);
  EXPECT_NEAR(f.position(), 3, 1e-4f);
}

TEST_F(FollowerMotion, ChangingSplineKeepsTheDistanceAndSameSplineIsANoOp) {
  SplineFollower& f = AddFollower(a, 7);
  f.SetSpline(a);
  EXPECT_FLOAT_EQ(f.position(), 7);
  f.SetSpline(b);
  EXPECT_EQ(f.spline(), b);
  EXPECT_FLOAT_EQ(f.position(), 7);
  EXPECT_LT(glm::length(f.transform().position() - glm::vec3(10, 0, 7)), 1e-3f);
  f.SetSpline(c);
  f.SetPosition(99);  // clamped to C's 20 m
  EXPECT_FLOAT_EQ(f.position(), 20);
}

TEST(FollowerDeathTest, NaNIsRefusedAtTheDoor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void(SplineFollower&)> call;
  };
  const Case cases[] = {
      {"SetSpeed got NaN", [](SplineFollower& f) { f.SetSpeed(NAN); }},
      {"SetPosition got NaN", [](SplineFollower& f) { f.SetPosition(NAN); }},
      {"SetRelativePosition got NaN", [](SplineFollower& f) { f.SetRelativePosition(NAN); }},
      {"Warp got NaN", [](SplineFollower& f) { f.Warp(NAN); }},
  };
  for (const Case& k : cases) {
    EXPECT_DEATH(
        {
          engine::World w;
          Spline& s = MakeSpline(w, "A", {{0, 0, 0}, {10, 0, 0}});
          auto& f = w.CreateObject("Train").AddComponent<SplineFollower>();
          f.SetSpline(&s);
          k.call(f);
        },
        k.what);
  }
}

// A follower's object lands on the track facing along it wherever its parent sits, also after the parent
// moves and after the spline is rebuilt from moved points.
TEST_F(FollowerMotion, PlacedOnTheTrackUnderAMovingParentAndAfterARebuild) {
  engine::GameObject* car = nullptr;
  SplineFollower* f = nullptr;
  Build([&](engine::World& w) {
    car = &w.CreateObject("Car");
    car->transform().SetPosition({5, 2, -3});
    car->transform().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0.1f))));
    car->transform().SetLocalScale({2, 2, 2});
    f = &w.CreateObject("Body", car).AddComponent<SplineFollower>();
    f->SetSpline(d);  // the diagonal one, so the facing is not along an axis
    f->SetPosition(4);
  });
  Step(1, 0.0f);
  // A rebuilt spline keeps its followers' fractions (and distances), so the place is read by fraction.
  auto expectOnTrack = [&](const char* when) {
    SCOPED_TRACE(when);
    const double at = f->relativePosition();
    EXPECT_LT(glm::length(f->transform().position() - d->PositionAtFraction(at)), 1e-3f);
    EXPECT_GT(glm::dot(f->transform().forward(), d->TangentAtFraction(at)), 0.9999f);
    EXPECT_NEAR(f->transform().right().y, 0.0f, 1e-4f) << "no roll";
  };
  f->SetSpeed(6);
  Step(3);
  expectOnTrack("under a rotated, scaled parent");
  car->transform().SetPosition({-40, 7, 11});
  car->transform().SetRotation(glm::angleAxis(-1.2f, glm::vec3(0, 1, 0)));
  Step(3);
  expectOnTrack("after the parent moved");
  d->controlPoint(1)->transform().SetPosition({40, 0, 20});
  d->Initialize();
  f->ForceUpdate();
  Step(1, 0.0f);
  expectOnTrack("after the spline was rebuilt");
}

// A follower faces along the track with no roll: forward is the direction, right stays level, up points up.
TEST(FacingAlong, ForwardIsTheDirectionAndRightStaysLevel) {
  const glm::vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0.6f, 0, -0.8f},
                                  {-0.3f, 0.2f, -0.9f}, {1e-4f, 0, -1}, {0.5f, -0.5f, 0.7f}, {0.03f, 0.999f, 0.02f}};
  for (glm::vec3 d : directions) {
    d = glm::normalize(d);
    SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
    const glm::quat q = splines::FacingAlong(d);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_LT(glm::length(q * glm::vec3(0, 0, 1) - d), 1e-5f);
    if (std::abs(d.y) < 0.99f) {
      EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f);
      EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f);
    }
  }
}

}  // namespace

// A fixture with a few joined tracks and helpers to put a follower on them.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/splines/SplineFollower.h"
#include "splines/SplineTestSupport.h"
#include "support/WorldFixture.h"

namespace splines_test {

// A: straight along x, points every 10 m, 0..30.   B: branches off A.1 along z, 0..20.
// C: carries on from A's end along x.              D: ends where A ends, coming from (50, 0, 20).
class TrackTest : public test_support::WorldTest {
 protected:
  splines::Spline* a = nullptr;
  splines::Spline* b = nullptr;
  splines::Spline* c = nullptr;
  splines::Spline* d = nullptr;
  std::vector<std::string> events;  // "A.1", "end A.3", ... in the order raised

  void SetUp() override {
    Build([&](engine::World& w) {
      a = &MakeSpline(w, "A", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
      b = &MakeSpline(w, "B", {{10, 0, 0}, {10, 0, 10}, {10, 0, 20}});
      c = &MakeSpline(w, "C", {{30, 0, 0}, {40, 0, 0}, {50, 0, 0}});
      d = &MakeSpline(w, "D", {{50, 0, 20}, {40, 0, 10}, {30, 0, 0}});
    });
    Step(1, 0.0f);
  }

  // A follower (or subclass) on `spline` at `start` world units, playing, after its Start has run.
  template <class T = splines::SplineFollower>
  T& AddFollower(splines::Spline* spline, float start,
                 const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    T* out = nullptr;
    Build([&](engine::World& w) {
      out = &w.CreateObject("Train").AddComponent<T>();
      out->SetSpline(spline);
      out->SetPosition(start);
      if (configure) configure(*out);
    });
    Step(1, 0.0f);
    return *out;
  }

  // Records every event of `f` into `events`.
  void Listen(splines::SplineFollower& f) {
    f.onControlPointReached.AddListener(
        f, this, [this](splines::FollowerEvent& e) { events.push_back(NameOf(e.controlPoint)); });
    f.onEndReached.AddListener(
        f, this, [this](splines::FollowerEvent& e) { events.push_back("end " + NameOf(e.controlPoint)); });
  }

  // One frame advance of `step` world units (sign = direction) for a per-frame follower.
  void Advance(splines::SplineFollower& f, float step) {
    f.SetSpeed(step);
    Step(1, 1.0f);
  }
};

}  // namespace splines_test

// Game time and real time of the current world, and the local calendar clock.
//
// `Time::deltaTime()` is scaled game time: the frame's inside Update and LateUpdate, the fixed step (0.02 s)
// inside physics steps. Delayed calls and routine waits count game time. Real time is
// `Time::realtimeSinceStartup()` and `Time::unscaledDeltaTime()`.
#pragma once

#include <compare>
#include <cstdint>

#include "platform/engine/Assert.h"

namespace engine {

// Local calendar time, as the device shows it.
struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

struct TimeState {
  static constexpr float kFixedDelta = 0.02f;
  float deltaTime = 0;          // scaled frame time (the fixed step inside physics steps)
  float unscaledDeltaTime = 0;  // real frame time
  float timeScale = 1;
  double time = 0;              // game time since start (fixed-step time inside physics steps)
  double realtimeSinceStartup = 0;
  std::uint64_t frameCount = 0;
};

namespace detail {
// The current world's time; set while a world is alive (read on every follower step, so kept inline).
extern TimeState* g_time;
inline TimeState& CurrentTime() {
  SA_ASSERT(g_time != nullptr, "no engine::World is alive");
  return *g_time;
}
}  // namespace detail

struct Time {
  static float deltaTime() { return detail::CurrentTime().deltaTime; }
  static float unscaledDeltaTime() { return detail::CurrentTime().unscaledDeltaTime; }
  static float fixedDeltaTime() { return TimeState::kFixedDelta; }
  static float timeScale() { return detail::CurrentTime().timeScale; }
  // Negative or NaN scales are a caller's mistake and are clamped to 0.
  static void SetTimeScale(float scale);
  static double time() { return detail::CurrentTime().time; }
  static double realtimeSinceStartup() { return detail::CurrentTime().realtimeSinceStartup; }
  static std::uint64_t frameCount() { return detail::CurrentTime().frameCount; }
};

struct Clock {
  // Local time from the world's clock (replaceable in tests), the system's otherwise.
  static DateTime Now();
};

}  // namespace engine

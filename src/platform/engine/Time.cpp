/*
 * Routes time scale changes and clock reads to the current world.
 */
#include "platform/engine/Time.h"

#include "platform/engine/World.h"

namespace engine {

namespace detail {
TimeState* g_time = nullptr;
}  // namespace detail

// NaN fails the comparison, so it yields 0.
void Time::SetTimeScale(float scale) { detail::CurrentTime().timeScale = (scale > 0) ? scale : 0.0f; }

DateTime Clock::Now() { return World::Current().Now(); }

}  // namespace engine

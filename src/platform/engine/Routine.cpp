/*
 * Each wait only notes on the routine's promise what it waits for; the scheduler compares that
 * with the clock and resumes it.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/World.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Seconds;
  p.resumeAt = Time::time() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::NextFrame;
  p.afterFrame = Time::frameCount();
}

}  // namespace engine

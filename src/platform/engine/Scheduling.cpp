// Delayed calls by operation name, and routines.
//
// Both belong to a component: they are dropped when it is destroyed. A delayed call on a component whose
// object was only deactivated still runs; a routine stops when its object is deactivated.
#include <algorithm>

#include "platform/engine/WorldInternals.h"

namespace engine {

void World::Schedule(Component& c, const Operation& op, float delay, float every) {
  // A negative delay counts as none: at time 3.0 a delay of -1 gives a due time of 3.0.
  scheduled_.push_back({&c, &op, time_.time + std::max(0.0f, delay), every, nextSeq_++});
}

void World::CancelScheduled(const Component& c, std::string_view name) {
  // Marking is enough to stop a call already picked in the running RunDueCalls pass, which checks
  // the mark again just before each call.
  for (auto& s : scheduled_)
    if (s.target == &c && (name.empty() || s.op->name == name)) s.cancelled = true;
}

// A one-time call no longer counts while its own operation runs, because RunDueCalls marks it
// first; a repeating one still does.
bool World::IsScheduled(const Component& c, std::string_view name) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledCall& s) {
    return !s.cancelled && s.target == &c && (name.empty() || s.op->name == name);
  });
}

void World::RunDueCalls() {
  // Calls made by the due calls themselves wait for the next frame, even with no delay.
  const double now = time_.time;
  // The list of due calls is settled before the first one runs. Each call runs at most once a
  // pass, so a repeating call that has fallen behind catches up by one interval a pass: due 1.0,
  // every 0.5, at time 2.2 it runs once and is next due at 1.5, ready again in the next pass.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < scheduled_.size(); ++i)
    if (!scheduled_[i].cancelled && scheduled_[i].due <= now) due.push_back(i);
  if (due.empty()) return;
  std::stable_sort(due.begin(), due.end(), [&](std::size_t x, std::size_t y) {
    const auto& a = scheduled_[x];
    const auto& b = scheduled_[y];
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Sequence numbers stay with their call when the vector grows, whereas an operation that
  // schedules another would invalidate pointers and iterators.
  std::vector<std::uint64_t> dueSeqs;
  for (std::size_t i : due) dueSeqs.push_back(scheduled_[i].seq);
  for (std::uint64_t seq : dueSeqs) {
    // Look the call up again: earlier calls may have appended (reallocating) or cancelled.
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const ScheduledCall& s) { return s.seq == seq; });
    // An earlier operation in this pass may have destroyed the target, so the flag is read now and
    // not when the list was made.
    if (it == scheduled_.end() || it->cancelled || it->target->destroyed_) continue;
    Component* target = it->target;
    const Operation* op = it->op;
    if (it->every > 0) {
      it->due += it->every;
    } else {
      // Marked before the operation runs, so an operation that schedules itself again adds a new
      // entry that the sweep below leaves alone.
      it->cancelled = true;
    }
    op->call(*target);
  }
  std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.cancelled; });
}

void World::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  SA_ASSERT(h, "StartCoroutine: an empty routine");
  if (owner.destroyed_ || !owner.object_->activeInHierarchy_) {
    Log("StartCoroutine: " + owner.TypeName() + " on inactive object \"" + owner.object_->name() + "\" cannot start a routine");
    // The coroutine starts suspended, so destroying it here means none of its body has run.
    h.destroy();
    return;
  }
  routines_.push_back({&owner, owner.lifetime(), h});
  const std::size_t slot = routines_.size() - 1;
  h.resume();
  // The final suspend keeps a finished frame alive, which is what makes done() readable here;
  // ReapRoutines frees it later.
  if (h.done()) routines_[slot].stopped = routinesEnded_ = true;
}

void World::StopRoutines(const Component& owner) {
  // Only marked, since the caller may be one of these routines, and a coroutine must not be
  // destroyed while it is running.
  for (auto& r : routines_)
    if (r.owner == &owner) r.stopped = routinesEnded_ = true;
}

void World::SuspendRoutine(Routine::Handle h, double resumeAt) {
  h.promise().wait = Routine::promise_type::Wait::Seconds;
  h.promise().resumeAt = resumeAt;
}

void World::SuspendRoutineOneFrame(Routine::Handle h) {
  h.promise().wait = Routine::promise_type::Wait::NextFrame;
  h.promise().afterFrame = time_.frameCount;
}

void World::RunRoutines() {
  using Wait = Routine::promise_type::Wait;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped || routines_[i].ownerLife.expired()) continue;
    Routine::Handle h = routines_[i].handle;
    const auto& p = h.promise();
    // A routine still at Wait::None is never ready. The frame test is strict, so a routine that
    // waits again with NextFrame while being resumed here stays asleep until the count rises.
    const bool ready = (p.wait == Wait::Seconds && time_.time >= p.resumeAt) ||
                       (p.wait == Wait::NextFrame && time_.frameCount > p.afterFrame);
    if (!ready) continue;
    h.resume();
    if (h.done()) routines_[i].stopped = routinesEnded_ = true;
  }
}

void World::ReapRoutines() {
  // The flag spares walking the list when no routine has ended since the last sweep.
  if (!routinesEnded_) return;
  routinesEnded_ = false;
  std::erase_if(routines_, [](RoutineSlot& r) {
    if (!r.stopped && !r.ownerLife.expired()) return false;
    r.handle.destroy();
    return true;
  });
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  World& w = World::Current();
  // The end is fixed when the wait begins: 0.5 seconds from time 10.0 ends in the first pass at
  // 10.5 or later, so a wait can run over by up to a frame.
  w.SuspendRoutine(h, w.time().time + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { World::Current().SuspendRoutineOneFrame(h); }

}  // namespace engine

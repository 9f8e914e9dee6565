/*
 * Holds delayed calls, routines and fixed-step hooks in three lists and runs what is due when the
 * Run methods are called. Cancelling or stopping only marks an entry, because the code asking may
 * itself be running from that list; RunDueCalls and ReapRoutines do the removing. Code run from
 * here may add entries, so the loops work with indexes, counts taken beforehand or sequence
 * numbers rather than references kept across a call.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

Scheduler::~Scheduler() {
  // Tear down without resuming anything: the frames are freed, their owners may already be half gone.
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::Schedule(Component& c, const Operation& op, double due, float every) {
  calls_.push_back({&c, &op, due, every, nextSeq_++});
}

// A marked call stays in the list until a RunDueCalls pass that has something due sweeps it out;
// IsScheduled and the search for due calls skip it meanwhile.
void Scheduler::Cancel(const Component& c, std::string_view name) {
  for (auto& s : calls_)
    if (s.target == &c && (name.empty() || s.op->name == name)) s.cancelled = true;
}

bool Scheduler::IsScheduled(const Component& c, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& s) {
    return !s.cancelled && s.target == &c && (name.empty() || s.op->name == name);
  });
}

void Scheduler::RunDueCalls(double now) {
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && calls_[i].due <= now) due.push_back(i);
  if (due.empty()) return;
  // Calls with due 2.0 seq 5, due 1.5 seq 7 and due 2.0 seq 3 run in the order 7, 3, 5.
  std::stable_sort(due.begin(), due.end(), [&](std::size_t x, std::size_t y) {
    const auto& a = calls_[x];
    const auto& b = calls_[y];
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  std::vector<std::uint64_t> dueSeqs;
  for (std::size_t i : due) dueSeqs.push_back(calls_[i].seq);
  for (std::uint64_t seq : dueSeqs) {
    // Look the call up again: earlier calls may have appended (reallocating) or cancelled.
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& s) { return s.seq == seq; });
    if (it == calls_.end() || it->cancelled || it->target->destroyed_) continue;
    Component* target = it->target;
    const Operation* op = it->op;
    // The entry is updated before the operation runs, since the operation may append to calls_ and
    // leave the iterator dangling. Adding to the old due time keeps the rhythm: due at 1.0, every
    // 0.5, a pass at 1.2 moves it to 1.5, not 1.7.
    if (it->every > 0) {
      it->due += it->every;
    } else {
      it->cancelled = true;
    }
    op->call(*target);
  }
  std::erase_if(calls_, [](const Call& s) { return s.cancelled; });
}

// ---------------------------------------------------------------- routines

void Scheduler::StartRoutine(Component& owner, Routine routine) {
  // From here the frame is no longer freed by the Routine, so each path must destroy the handle or
  // store it in a slot.
  Routine::Handle h = routine.Release();
  SA_ASSERT(h, "StartCoroutine: an empty routine");
  if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
    world_.Log("StartCoroutine: " + owner.TypeName() + " on inactive object \"" + owner.object_->name() +
               "\" cannot start a routine");
    h.destroy();
    return;
  }
  // Stored before the first resume, so a routine that stops its owner's routines finds itself in
  // the list. The slot is kept as an index because the routine may start others and make the
  // vector reallocate.
  routines_.push_back({&owner, owner.lifetime(), h});
  const std::size_t slot = routines_.size() - 1;
  h.resume();
  if (h.done()) routines_[slot].stopped = routinesEnded_ = true;
}

void Scheduler::StopRoutines(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner) r.stopped = routinesEnded_ = true;
}

void Scheduler::RunRoutines(double now, std::uint64_t frame) {
  using Wait = Routine::promise_type::Wait;
  // Routines started during this pass have already run to their first wait in StartRoutine; they
  // are first checked in the next pass.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped || routines_[i].ownerLife.expired()) continue;
    Routine::Handle h = routines_[i].handle;
    const auto& p = h.promise();
    // A NextFrame wait made in frame 7 is not ready in frame 7, however often this runs, but is in
    // frame 8.
    const bool ready = (p.wait == Wait::Seconds && now >= p.resumeAt) || (p.wait == Wait::NextFrame && frame > p.afterFrame);
    if (!ready) continue;
    h.resume();
    if (h.done()) routines_[i].stopped = routinesEnded_ = true;
  }
}

void Scheduler::ReapRoutines() {
  if (!routinesEnded_) return;
  routinesEnded_ = false;
  std::erase_if(routines_, [](RoutineSlot& r) {
    if (!r.stopped && !r.ownerLife.expired()) return false;
    r.handle.destroy();
    return true;
  });
}

// ---------------------------------------------------------------- fixed-step hooks

void Scheduler::AddFixedStepHook(const Object& owner, std::function<void(float)> hook) {
  SA_ASSERT(hook != nullptr, "AddFixedStepHook: an empty hook");
  hooks_.push_back({owner.lifetime(), std::move(hook)});
}

void Scheduler::RunFixedStepHooks(float dt) {
  // Index loop: a hook may add hooks (they run from the next step).
  for (std::size_t i = 0, n = hooks_.size(); i < n; ++i)
    if (!hooks_[i].owner.expired()) hooks_[i].call(dt);
}

void Scheduler::ForgetDestroyed() {
  // Calls hold a bare pointer to their component, so this has to run while destroyed components
  // are still in memory.
  std::erase_if(calls_, [](const Call& s) { return s.target->destroyed_; });
  std::erase_if(hooks_, [](const FixedStepHook& h) { return h.owner.expired(); });
  ReapRoutines();
}

}  // namespace engine

/*
 * Drives one level through the session, then runs closing frames and settles the status.
 * `closing_` picks the phase: below 0 a step applies the script steps that are due, lets the
 * autopilot act and runs a frame; from 0 up it only runs frames.
 */
#include "LevelRun.h"

#include <utility>

LevelRun::LevelRun(SimSession& session, std::vector<ScriptStep> script, const content::LevelData* autopilotLevel,
                   std::int64_t frameLimit)
    : session_(session), script_(std::move(script)), limit_(frameLimit) {
  if (autopilotLevel) pilot_.emplace(*autopilotLevel);
}

std::string LevelRun::Start(int level, int train) { return session_.EnterLevel(level, train); }

bool LevelRun::Step() {
  if (closing_ < 0) {
    const MainStates s = SimSession::state();
    // A loss ends the run only once the script is spent; without a script 0 == 0 holds, so it ends
    // at once.
    const bool over =
        frames_ >= limit_ || s == MainStates::LEVELCOMPLETE || (s == MainStates::GAMEOVER && next_ == script_.size());
    if (!over) {
      while (next_ < script_.size() && script_[next_].frame <= session_.levelFrame()) session_.Apply(script_[next_++]);
      if (pilot_) pilot_->Act(session_.world());
      session_.Frame();
      ++frames_;
      return true;
    }
    closing_ = 0;
  }
  // The level's reward and unlock are written in the frame it completes; a few more let the panel come up.
  if (closing_ < kClosingFrames) {
    session_.Frame();
    ++closing_;
    return true;
  }
  status_ = SimSession::state() == MainStates::LEVELCOMPLETE ? 0 : 1;
  return false;
}

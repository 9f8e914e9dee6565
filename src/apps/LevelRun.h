// LevelRun: one level driven frame by frame, by a script or the autopilot, until it is complete, lost with
// the script spent, or out of frames; then a few frames more let its panel come up. The runner steps it in
// a loop, the page once or more per animation frame of the browser: the same frames either way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimScript.h"
#include "SimSession.h"
#include "content/Autopilot.h"

class LevelRun {
 public:
  // `autopilotLevel` (may be null) must outlive the run.
  LevelRun(SimSession& session, std::vector<ScriptStep> script, const content::LevelData* autopilotLevel,
           std::int64_t frameLimit);

  // Through the menus into `level` with `train`. Empty when the level runs; otherwise why not.
  std::string Start(int level, int train);
  // One frame; false once the run is over, and then no frame was run.
  bool Step();
  // Frames the level was driven, not counting the closing ones.
  std::int64_t frames() const { return frames_; }
  // 0 when the level was completed, else 1; set once Step has returned false.
  int status() const { return status_; }

 private:
  static constexpr int kClosingFrames = 30;

  SimSession& session_;
  std::vector<ScriptStep> script_;
  std::optional<content::Autopilot> pilot_;
  std::int64_t limit_;
  std::size_t next_ = 0;
  std::int64_t frames_ = 0;
  int closing_ = -1;  // closing frames run; -1 while driving
  int status_ = 1;
};

// The autopilot: drives a level the way a good player would, through the same widgets a player touches.
// It knows the level from its file (as a player knows a level they have driven before) and watches the
// scene for what it cannot know: where its train is and whether a crossing train is on the move.
//
// Each frame, before World::Frame, Act() looks and queues at most a few pointer events: a throttle drag
// into a band, a press or release of the brake, a drag of the junction lever. It drives at the top band,
// eases to band 2 before a crossing or the station, keeps band 1 through slow-down stretches, throws each
// junction the route takes, stops before a crossing while a train is crossing, and stops at the station
// with the brake held.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "driving/TrainManager.h"

namespace content {

class Autopilot {
 public:
  enum class Phase { Departure, Driving, Waiting, AtStation };

  // `level` must outlive the autopilot.
  explicit Autopilot(const LevelData& level);

  // Looks at the scene and queues this frame's inputs. The gameplay scene of the level must be loaded.
  void Act(engine::World& w);

  Phase phase() const { return phase_; }
  // World units along the route of the front car's body, as of the last Act().
  float routeDistance() const { return distance_; }
  // Route distance of the station stop.
  float stationDistance() const { return station_; }
  // What it did last, for the runner's transcript ("throttle 5.0 at 312.4").
  const std::vector<std::string>& actions() const { return actions_; }

 private:
  struct Cue {
    enum Kind { Throw, Crossing, Slow } kind;
    float at;           // route distance
    float length = 0;   // slow-down stretch
    int crossing = -1;  // index into the level's crossings
    bool done = false;
  };

  // Finds the widgets, the train and the crossing trains once; a reloaded scene is found again.
  bool Look(engine::World& w);
  bool CrossingClear(int crossing);
  void Throttle(engine::World& w, float value);
  void Brake(engine::World& w, bool held);
  void Note(const std::string& what);

  const LevelData& level_;
  std::vector<RouteLeg> legs_;
  std::vector<std::string> legTracks_;  // the object name of each leg's track
  std::vector<Cue> cues_;
  float station_ = 0;

  Phase phase_ = Phase::Departure;
  std::size_t leg_ = 0;
  float distance_ = 0;
  int readyFrames_ = 0;
  bool braking_ = false;
  engine::Ref<engine::Canvas> hud_;
  engine::Ref<engine::Slider> throttle_, lever_;
  engine::Ref<engine::GameObject> brake_;
  engine::Ref<TrainManager> driver_;
  std::vector<engine::Ref<engine::GameObject>> crossingTrains_;
  std::vector<glm::vec3> crossingSeen_;  // last seen place of each crossing train
  std::vector<std::string> actions_;
};

}  // namespace content

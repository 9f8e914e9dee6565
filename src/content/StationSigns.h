// What tells the player a station is coming and where to stop: a station board beside the line some
// hundreds of metres before the stop, a stopping mark at the stop on the platform, and the platform drawn
// long enough to cover the whole stretch a train may come to rest in. Built from the level data alone, so
// the same level always looks the same.
#pragma once

#include <optional>

#include "content/LevelData.h"
#include "content/ModelKit.h"
#include "platform/engine/World.h"

namespace content {

// The locomotive's collider reaches this far ahead of its body's place, and the station's trigger and the
// buffer stop see that front.
inline constexpr float kLocoHalfLength = 5.0f;
// Room left in front of the buffer stop, so a train braking at the last moment still stands clear of it.
inline constexpr float kBufferRoom = 1.0f;
// The board stands this far before the stop (less when the station's track is shorter).
inline constexpr float kBoardAhead = 300.0f;

// Where the front car's body may come to rest and the level ends without driving on, in world units along
// the station's track: from where the locomotive enters the station trigger (which arms the stop) to just
// short of the first obstacle past the stop (the buffer stop).
struct StoppingWindow {
  float from = 0.0f;
  float to = 0.0f;
};
StoppingWindow StationStoppingWindow(const LevelData& level);

// Along the station's track: the station board, the stopping mark for the front of the train.
float StationBoardAt(const LevelData& level);
float StoppingMarkAt(const LevelData& level);

void BuildStationSigns(engine::World& w, ModelKit& kit, engine::GameObject& layout, const LevelData& level);

}  // namespace content

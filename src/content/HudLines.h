// The level HUD's lines about the way ahead (the station and the next junction) and the title card
// that names the level as it starts. Kept apart from the scene builder: these read the level's route
// from its data and the objects the builder made, once the chosen level's layout exists.
#pragma once

#include "content/LevelData.h"
#include "platform/engine/World.h"

class RouteReadout;

namespace content {

inline constexpr const char* kStationLineName = "StationDistance";
inline constexpr const char* kJunctionLineName = "JunctionDistance";
inline constexpr const char* kTitleCardName = "TitleCard";

// The two lines under the speed line of `hud`, the readout on the first; the route is laid in later.
RouteReadout& BuildRouteLines(engine::World& w, engine::GameObject& hud);
// The route of `level` into `readout`: its tracks as built under `layout`, the station stop and the
// junction points on the way with the side each branch leaves to.
void LayRoute(RouteReadout& readout, engine::GameObject& layout, const LevelData& level);
// A canvas of its own over the level, under the screens' panels.
void BuildTitleCard(engine::World& w);

}  // namespace content

// The level reader on arbitrary bytes: it must report, never crash, hang or read out of bounds; a level it
// accepts must hold what its checks promise, and the gameplay scene must build from it and run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/GameplayScene.h"
#include "content/LevelData.h"
#include "platform/engine/Assert.h"
#include "progress/SharedState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  content::LevelRead read = content::ReadLevel(text, "level.json");
  SA_ASSERT(read.level.has_value() != !read.errors.empty(), "a read gives a level or errors, not both");
  if (!read.level) return 0;

  const content::LevelData& level = *read.level;
  SA_ASSERT(!level.player.route.empty(), "an accepted level has a route");
  for (const content::Track& t : level.tracks) SA_ASSERT(t.curve && t.points.size() >= 2, "an accepted track is built");
  const auto legs = content::RouteLegs(level);
  SA_ASSERT(legs.size() == level.player.route.size(), "one leg a route track");
  SA_ASSERT(content::RouteDistance(legs, level.station.stop.track, level.station.stop.at).has_value(),
            "the station is on the route");

  // The scene with this level alone, past the departure.
  const int n = level.level;
  content::GameplayLevels levels;
  levels.levels.resize(static_cast<std::size_t>(LevelCount()));
  levels.levels[static_cast<std::size_t>(n - 1)] = std::move(read.level);
  ResetSharedState();
  {
    engine::World w;
    w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {n, 1}); });
    for (int frame = 0; frame < 100; ++frame) w.Frame(0.1f);
  }
  ResetSharedState();
  return 0;
}

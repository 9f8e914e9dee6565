// The level reader on arbitrary bytes: it must report, never crash, hang or read out of bounds, and a level
// it accepts must hold what its checks promise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/LevelData.h"
#include "platform/engine/Assert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const content::LevelRead read = content::ReadLevel(text, "level01.json");
  SA_ASSERT(read.level.has_value() != !read.errors.empty(), "a read gives a level or errors, not both");
  if (read.level) {
    const content::LevelData& level = *read.level;
    SA_ASSERT(!level.player.route.empty(), "an accepted level has a route");
    for (const content::Track& t : level.tracks) SA_ASSERT(t.curve && t.points.size() >= 2, "an accepted track is built");
    // What the scene builder and the autopilot do with an accepted level must hold too.
    const auto legs = content::RouteLegs(level);
    SA_ASSERT(legs.size() == level.player.route.size(), "one leg a route track");
    SA_ASSERT(content::RouteDistance(legs, level.station.stop.track, level.station.stop.at).has_value(),
              "the station is on the route");
  }
  return 0;
}

// The ten kinds of place a level can be, and how each looks: one row a theme, the only place the sky, fog,
// sun, ground colours, relief and the mix of scenery of a place are set. Nothing here changes how a level
// plays.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace content {

enum class Theme { Fields, Forest, River, Coast, Town, Hills, Snow, Desert, Mountain, Night };

enum class TreeKind { Broadleaf, Conifer, SnowyConifer, Cactus, Mixed };
enum class Water { None, River, Sea };

struct ThemeLook {
  Theme theme;
  const char* name;  // the level files' word for it
  // Air and light.
  glm::vec4 sky, fog;
  float fogDensity;
  glm::vec4 sun;
  float sunIntensity;
  bool night;  // lamps, the headlight and windows are lit
  // Ground: colour low and high, the crests' colour (rock, snow), metres of relief and its wavelength.
  glm::vec3 low, high, crest;
  float relief, wavelength;
  Water water;
  float valley;  // metres the ground falls away on one side of the line (a pass); 0 for none
  // Scenery, per hectare of open ground away from the line.
  float trees;
  TreeKind treeKind;
  float houses, rocks;
  bool fields, fences, poles, roads;
};

const ThemeLook& LookOf(Theme theme);
std::optional<Theme> ThemeNamed(std::string_view name);
// Every name, for error messages: "fields, forest, ...".
const char* ThemeNames();

}  // namespace content

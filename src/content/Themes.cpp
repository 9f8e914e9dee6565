/*
 * Keeps one constant table with a row for each kind of place and answers two lookups on it. Text
 * from outside goes through ThemeNamed, which turns a name into a Theme or into nothing. LookOf
 * then turns that Theme into its full row of colours, relief and scenery. The rows are filled by
 * position, so their values must follow the order of ThemeLook's fields. The table is built at
 * compile time and never changes.
 */
#include "content/Themes.h"

#include <iterator>

namespace content {

namespace {
// clang-format off
constexpr ThemeLook kLooks[] = {
  // theme, name, sky, fog, density, sun, intensity, night,
  //   low, high, crest, relief, wavelength, water, valley, trees, kind, houses, rocks, fields, fences, poles, roads
  {Theme::Fields, "fields", {0.40f, 0.62f, 0.90f, 1}, {0.86f, 0.84f, 0.76f, 1}, 0.0035f, {1.0f, 0.95f, 0.82f, 1}, 0.9f, false,
   {0.36f, 0.56f, 0.24f}, {0.46f, 0.62f, 0.28f}, {0.55f, 0.66f, 0.32f}, 7, 260, Water::None, 0, 0.5f, TreeKind::Broadleaf, 0.12f, 0.05f, true, true, true, false},
  {Theme::Forest, "forest", {0.42f, 0.58f, 0.76f, 1}, {0.56f, 0.66f, 0.60f, 1}, 0.006f, {0.95f, 0.95f, 0.85f, 1}, 0.8f, false,
   {0.18f, 0.34f, 0.14f}, {0.24f, 0.40f, 0.18f}, {0.34f, 0.42f, 0.26f}, 16, 240, Water::None, 0, 14.0f, TreeKind::Mixed, 0.03f, 0.3f, false, false, false, false},
  {Theme::River, "river", {0.38f, 0.62f, 0.92f, 1}, {0.74f, 0.84f, 0.92f, 1}, 0.004f, {1.0f, 0.96f, 0.88f, 1}, 0.85f, false,
   {0.30f, 0.52f, 0.26f}, {0.40f, 0.58f, 0.30f}, {0.50f, 0.60f, 0.36f}, 9, 220, Water::River, 0, 2.0f, TreeKind::Broadleaf, 0.06f, 0.1f, false, true, false, false},
  {Theme::Coast, "coast", {0.30f, 0.60f, 0.96f, 1}, {0.82f, 0.90f, 0.97f, 1}, 0.003f, {1.0f, 0.97f, 0.90f, 1}, 0.95f, false,
   {0.84f, 0.78f, 0.56f}, {0.44f, 0.60f, 0.30f}, {0.56f, 0.54f, 0.50f}, 10, 200, Water::Sea, 0, 0.4f, TreeKind::Broadleaf, 0.15f, 0.6f, false, false, true, false},
  {Theme::Town, "town", {0.52f, 0.60f, 0.74f, 1}, {0.72f, 0.72f, 0.74f, 1}, 0.0045f, {1.0f, 0.94f, 0.86f, 1}, 0.8f, false,
   {0.40f, 0.50f, 0.30f}, {0.44f, 0.52f, 0.34f}, {0.50f, 0.54f, 0.40f}, 3, 300, Water::None, 0, 0.8f, TreeKind::Broadleaf, 2.2f, 0.0f, false, true, true, true},
  {Theme::Hills, "hills", {0.48f, 0.66f, 0.88f, 1}, {0.76f, 0.84f, 0.88f, 1}, 0.0035f, {1.0f, 0.96f, 0.86f, 1}, 0.9f, false,
   {0.40f, 0.58f, 0.24f}, {0.56f, 0.62f, 0.30f}, {0.58f, 0.56f, 0.46f}, 34, 300, Water::None, 0, 1.0f, TreeKind::Broadleaf, 0.03f, 0.5f, false, true, false, false},
  {Theme::Snow, "snow", {0.62f, 0.70f, 0.82f, 1}, {0.90f, 0.92f, 0.95f, 1}, 0.006f, {0.95f, 0.97f, 1.0f, 1}, 0.75f, false,
   {0.90f, 0.92f, 0.96f}, {0.96f, 0.97f, 0.99f}, {0.70f, 0.72f, 0.76f}, 22, 240, Water::None, 0, 3.0f, TreeKind::SnowyConifer, 0.05f, 0.4f, false, false, true, false},
  {Theme::Desert, "desert", {0.50f, 0.70f, 0.92f, 1}, {0.94f, 0.84f, 0.66f, 1}, 0.003f, {1.0f, 0.92f, 0.76f, 1}, 1.0f, false,
   {0.88f, 0.72f, 0.46f}, {0.80f, 0.56f, 0.36f}, {0.66f, 0.40f, 0.28f}, 14, 200, Water::None, 0, 0.25f, TreeKind::Cactus, 0.02f, 0.8f, false, false, true, false},
  {Theme::Mountain, "mountain", {0.28f, 0.48f, 0.86f, 1}, {0.78f, 0.84f, 0.92f, 1}, 0.0022f, {1.0f, 0.97f, 0.92f, 1}, 0.95f, false,
   {0.36f, 0.48f, 0.28f}, {0.50f, 0.48f, 0.44f}, {0.95f, 0.96f, 0.98f}, 40, 320, Water::None, 80, 2.5f, TreeKind::Conifer, 0.01f, 0.8f, false, false, false, false},
  // Moonlight: the lamps, the headlight and the windows do the lighting.
  {Theme::Night, "night", {0.02f, 0.03f, 0.08f, 1}, {0.03f, 0.04f, 0.09f, 1}, 0.007f, {0.45f, 0.55f, 0.85f, 1}, 0.3f, true,
   {0.07f, 0.11f, 0.08f}, {0.09f, 0.13f, 0.09f}, {0.12f, 0.14f, 0.12f}, 6, 260, Water::None, 0, 0.6f, TreeKind::Broadleaf, 0.6f, 0.05f, false, true, true, true},
};
// clang-format on
static_assert(std::size(kLooks) == 10);
}  // namespace

// Returns a reference into the constant table, so it stays valid for the whole run; Terrain relies
// on this by keeping the reference.
const ThemeLook& LookOf(Theme theme) {
  // Matches on the theme field, not on the row's position, so rows may be reordered without
  // changing the result.
  for (const ThemeLook& l : kLooks)
    if (l.theme == theme) return l;
  // Reached only for a value with no row. The size check on the table counts rows but does not
  // notice a theme listed twice in place of another.
  return kLooks[0];
}

// The match is exact, including case: "snow" gives Theme::Snow, while "Snow" or an empty name
// gives nullopt.
std::optional<Theme> ThemeNamed(std::string_view name) {
  for (const ThemeLook& l : kLooks)
    if (name == l.name) return l.theme;
  // An unknown name is left to the caller to handle, unlike LookOf, which falls back to the first
  // row.
  return std::nullopt;
}

// Written by hand in table order, so a row added or renamed above must be changed here too.
const char* ThemeNames() { return "fields, forest, river, coast, town, hills, snow, desert, mountain, night"; }

}  // namespace content

// Text that fits: the layout breaks and shrinks as the window draws it, and every text of the menu canvas
// and of the level's HUD stays inside its box and the screen at both window sizes the game is played at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameplayScene.h"
#include "content/HudLines.h"
#include "content/LevelData.h"
#include "content/MenuCanvas.h"
#include "render/CanvasPainter.h"
#include "render/Font.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "progress/SharedState.h"

namespace {
using glm::vec2;

// Loaded on the first call and kept until the process ends, so the layout table and both canvas
// tests measure with one font.
render::Font& UiFont() {
  static render::Font font(render::kDefaultFontPath);
  return font;
}

// Filled by position: {"Main menu", 24} leaves both flags on, while {"Main menu", 24, false} turns
// wrapping off and keeps shrinking. A new field belongs at the end, or the table's rows change
// meaning.
struct Setting {
  const char* text;
  int size;
  bool wrap = true, shrink = true;
};
// Writes all four fields each time, so one Text can serve a whole table without a flag left over
// from the row before.
void Set(engine::Text& t, const Setting& s) {
  t.text = s.text;
  t.fontSize = s.size;
  t.wrap = s.wrap;
  t.shrink = s.shrink;
}

TEST(TextLayout, BreaksAtBlanksThenShrinksAndSaysWhenNothingHelps) {
  render::Font& font = UiFont();
  engine::Text t;
  // Measured first, so the boxes below sit just inside and just outside one line of it.
  Set(t, {"Main menu", 24});
  // A box 1000 wide leaves the text on one line at its own size, and scale 1 makes canvas units
  // and pixels the same. The ASSERT below guards the read of lines[0].
  const render::TextLayout one = font.LayOut(t, {0, 0}, {1000, 40}, 1.0f);
  ASSERT_EQ(one.lines.size(), 1u);
  const float width = one.lines[0].width;
  struct Case {
    const char* what;
    Setting setting;
    vec2 box;
    std::size_t lines;
    int pixelSize;
    bool fits;
  };
  // The boxes follow the measured width. At width - 1 a box 60 high holds two lines at 24, so the
  // text wraps; one 30 high does not, so it shrinks. A single step down is enough there: at 23 the
  // line is about 23/24 of its width, which saves more than the one missing pixel for any line
  // wider than 24.
  const Case cases[] = {
      {"just wide enough: one line", {"Main menu", 24}, {width + 0.4f, 40}, 1, 24, true},
      {"just too narrow: a line a word", {"Main menu", 24}, {width - 1, 60}, 2, 24, true},
      {"too narrow and too low: smaller", {"Main menu", 24}, {width - 1, 30}, 1, 23, true},
      {"no wrapping: smaller on one line", {"Main menu", 24, false}, {width - 1, 60}, 1, 23, true},
      {"neither: overflows at its size", {"Main menu", 24, false, false}, {width - 1, 60}, 1, 24, false},
      {"a newline always breaks", {"70\ngems", 24}, {200, 60}, 2, 24, true},
      {"too long even at the smallest", {"Supercalifragilistic", 40}, {30, 200}, 1, 12, false},
      {"empty fits anywhere", {"", 24}, {0, 0}, 0, 24, true},
  };
  for (const Case& c : cases) {
    Set(t, c.setting);
    const render::TextLayout l = font.LayOut(t, {0, 0}, c.box, 1.0f);
    EXPECT_EQ(l.lines.size(), c.lines) << c.what;
    EXPECT_EQ(l.pixelSize, c.pixelSize) << c.what;
    EXPECT_EQ(l.fits, c.fits) << c.what;
    // The bounds mean something just for text that fits: an overflowing row is expected to cross
    // its box, and the empty text has no line to measure. Half a pixel of slack allows for
    // rounding.
    if (l.fits && !l.lines.empty()) {
      EXPECT_GE(l.min.x, -0.5f) << c.what;
      EXPECT_LE(l.max.x, c.box.x + 0.5f) << c.what;
      EXPECT_GE(l.min.y, -0.5f) << c.what;
      EXPECT_LE(l.max.y, c.box.y + 0.5f) << c.what;
    }
  }
}

// The longest each changing label can read, and sample titles and names for the rows still to come.
std::string Longest(const std::string& name) {
  // Matched by object name, exact names before the patterns at the end. An empty result tells
  // Misfits to keep the text the scene was built with.
  if (name == "totalscore" || name == "totalgems") return "99999999";
  if (name == "TimerLabel") return "24 : 59 : 59";
  if (name == "NextSpinText") return "Next spin in 24:59:59";
  if (name == "RewardLabel") return "Earned Coins 1500";
  if (name == "LoadingPercent") return "100%";
  if (name == "PageNumber") return "5 / 5";
  if (name == "SpeedReadout") return "Band -   188 km/h";
  if (name == "StationDistance") return "Station 12340 m";
  if (name == "JunctionDistance") return "Junction 12340 m \xC2\xB7 lever: straight";
  if (name == "RewardCoins") return "+99999 coins";
  if (name == "RewardGems") return "+9999 gems";
  if (name == "RewardOpened") return "Opened: Level 10 \xC2\xB7 The Long Viaduct over Kestrel Water";
  if (name == "GameOverReason") return "You ran past the station into the buffer stop";
  if (name == "LoadingLevelNumber" || name == "TitleCardNumber") return "Level 10";
  if (name == "LoadingLevelTitle" || name == "TitleCardTitle") return "The Long Viaduct over Kestrel Water";
  // Catches numbered names such as "Level3Title". "LevelsTitle" and "LevelCompleteTitle" fit the
  // same pattern but are fixed headings, so they are excluded and keep their own text.
  if (name.size() > 5 && name.ends_with("Title") && name.starts_with("Level") && name != "LevelsTitle" &&
      name != "LevelCompleteTitle")
    return "The Long Viaduct over Kestrel Water";
  if (name.ends_with("PlateName")) return "Coastal Express Locomotive";
  return {};
}

// Goes depth first, a parent before its children, without asking whether an object is active. The
// pointers belong to the world and last no longer than its objects.
void Walk(engine::GameObject& o, std::vector<engine::Text*>& out) {
  if (auto* t = o.GetComponent<engine::Text>()) out.push_back(t);
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), out);
}

// Every text under `root`, shown or not, laid out in a window of `size`: the ones that leave their box or
// the screen, with where.
std::vector<std::string> Misfits(engine::GameObject& root, vec2 size, std::size_t atLeast = 6) {
  std::vector<engine::Text*> texts;
  Walk(root, texts);
  // Without a minimum, a canvas that lost its texts would report no misfits and pass.
  EXPECT_GE(texts.size(), atLeast);
  const render::CanvasFit fit = render::CanvasFit::For(size);
  std::vector<std::string> out;
  for (engine::Text* t : texts) {
    // The longest reading is written into the live Text and stays there, so the second window size
    // is checked with the same words.
    if (const std::string longest = Longest(std::string(t->gameObject().name())); !longest.empty()) t->text = longest;
    const auto* rt = t->GetComponent<engine::RectTransform>();
    // A Text without a RectTransform has no box to leave. It still counts towards atLeast above.
    if (!rt) continue;
    const engine::Rect r = rt->rect();
    // The box is turned into window pixels and the font size scaled by the same fit, so the check
    // sees the rounding of that window size.
    const render::TextLayout l = UiFont().LayOut(*t, fit.ToPixels(r.min), fit.ToPixels(r.max), fit.scale);
    std::string where(t->gameObject().name());
    // Builds the path from the leaf up to the root, as in "Canvas/Panel/Title", to tell apart
    // texts that share a name.
    for (auto* p = t->gameObject().parent(); p; p = p->parent()) where = std::string(p->name()) + "/" + where;
    where += " \"" + t->text + "\"";
    // The two checks are separate because a text can fit its box while the box itself hangs over
    // the screen's edge. One text may be reported for both.
    if (!l.fits) out.push_back(where + " leaves its box");
    if (!l.lines.empty() && (l.min.x < -0.5f || l.min.y < -0.5f || l.max.x > size.x + 0.5f || l.max.y > size.y + 0.5f))
      out.push_back(where + " leaves the screen");
  }
  return out;
}

// The two sizes differ in shape as well as scale: 1280 x 720 is 16:9 and 800 x 480 is 5:3.
const vec2 kSizes[] = {{1280, 720}, {800, 480}};

TEST(TextFit, EveryTextOfTheMenuCanvasFitsAtBothSizes) {
  // Shared state outlives a test, so it is reset before the build, which may read it, and again at
  // the end for the next test.
  ResetSharedState();
  engine::World w;
  engine::GameObject* root = nullptr;
  w.BuildNow([&](engine::World& world) { root = &content::BuildMenuCanvas(world); });
  ASSERT_NE(root, nullptr);
  for (vec2 size : kSizes)
    for (const std::string& m : Misfits(*root, size)) ADD_FAILURE() << size.x << " x " << size.y << ": " << m;
  ResetSharedState();
}

TEST(TextFit, EveryTextOfTheLevelHudFitsAtBothSizes) {
  ResetSharedState();
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  engine::World w;
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, levels, {1, 1}); });
  // Each part brings its own minimum count, since the title card's two texts would fail the
  // default of six.
  for (auto [part, texts] : {std::pair{content::kHudName, 6u}, {content::kTitleCardName, 2u}}) {
    engine::GameObject* root = w.Find(part);
    ASSERT_NE(root, nullptr) << part;
    for (vec2 size : kSizes)
      for (const std::string& m : Misfits(*root, size, texts)) ADD_FAILURE() << size.x << " x " << size.y << ": " << m;
  }
  ResetSharedState();
}

}  // namespace

// The level HUD's lines about the way ahead and the title card, in the real levels: the station distance
// falls to nothing as the autopilot drives to the stop, the junction line names each junction of the
// route with the lever's side until the train is over it, and the title card names the level and goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "content/HudLines.h"
#include "driving/RouteReadout.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace {

const content::GameplayLevels& Levels() {
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  return levels;
}

TEST(RouteReadoutText, RoundsToWholeMetresThenTens) {
  const std::pair<float, const char*> cases[] = {
      {-3.0f, "0 m"}, {0.0f, "0 m"},     {0.4f, "0 m"},     {42.4f, "42 m"},    {99.4f, "99 m"},
      {99.6f, "100 m"}, {104.9f, "100 m"}, {415.0f, "420 m"}, {424.9f, "420 m"}, {1234.0f, "1230 m"},
  };
  for (auto [metres, text] : cases) EXPECT_EQ(RouteReadout::DistanceText(metres), text) << metres;
  EXPECT_EQ(RouteReadout::JunctionText(180, false, "left"), "Junction 180 m \xC2\xB7 lever: straight");
  EXPECT_EQ(RouteReadout::JunctionText(180, true, "left"), "Junction 180 m \xC2\xB7 lever: left");
}

int Metres(const std::string& text, const std::string& head) {
  EXPECT_TRUE(text.starts_with(head)) << text;
  return std::stoi(text.substr(head.size()));
}

// Level 4 takes both of its bypasses: two junctions the route throws.
TEST(RouteLines, CountDownToTheJunctionsAndTheStationAlongTheRoute) {
  engine::World w;
  ResetSharedState();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {4, 1}); });
  const content::LevelData& level = *Levels().levels[3];
  content::Autopilot pilot(level);
  engine::GameObject& hud = *w.Find(content::kHudName);
  auto& station = *hud.transform().Find(content::kStationLineName)->gameObject().GetComponent<engine::Text>();
  engine::GameObject& junctionLine = hud.transform().Find(content::kJunctionLineName)->gameObject();
  auto& junction = *junctionLine.GetComponent<engine::Text>();
  std::vector<std::string> junctionStates;  // each distinct "lever: ..." ending, in order
  std::vector<int> stationMetres;
  bool hiddenAtTheEnd = false;
  for (int frame = 0; frame < 60 * 300 && pilot.phase() != content::Autopilot::Phase::AtStation; ++frame) {
    pilot.Act(w);
    w.Frame(test_support::kFrame);
    if (station.text.empty()) continue;
    stationMetres.push_back(Metres(station.text, "Station "));
    // The readout and the autopilot measure the same route, a frame's run and a rounding apart.
    if (pilot.phase() == content::Autopilot::Phase::Driving) {
      EXPECT_NEAR(stationMetres.back(), pilot.stationDistance() - pilot.routeDistance(), 8.0f) << frame;
    }
    if (junctionLine.activeSelf()) {
      const std::string lever = junction.text.substr(junction.text.find("lever: "));
      if (junctionStates.empty() || junctionStates.back() != lever) junctionStates.push_back(lever);
    }
    hiddenAtTheEnd = !junctionLine.activeSelf();
  }
  ASSERT_EQ(pilot.phase(), content::Autopilot::Phase::AtStation);
  ASSERT_FALSE(stationMetres.empty());
  EXPECT_GT(stationMetres.front(), 500);
  EXPECT_TRUE(std::is_sorted(stationMetres.rbegin(), stationMetres.rend())) << "only ever nearer";
  for (int k = 0; k < 60; ++k) w.Frame(test_support::kFrame);
  EXPECT_LE(Metres(station.text, "Station "), 3) << "at the stop";
  EXPECT_TRUE(hiddenAtTheEnd) << "no junction after the last";
  // The first junction shows straight until the autopilot throws it, then its branch's side; the second
  // is thrown while the first is still ahead, so it comes up with its side at once (bypass 1 leaves to
  // the left, bypass 2 to the right).
  EXPECT_EQ(junctionStates, (std::vector<std::string>{"lever: straight", "lever: left", "lever: right"}));
  ResetSharedState();
}

TEST(TitleCard, NamesTheLevelAtTheStartThenGoes) {
  engine::World w;
  ResetSharedState();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {6, 1}); });
  engine::GameObject& card = w.Find(content::kTitleCardName)->transform().GetChild(0).gameObject();
  w.Frame(test_support::kFrame);
  ASSERT_TRUE(card.activeSelf());
  EXPECT_EQ(card.transform().Find("TitleCardNumber")->gameObject().GetComponent<engine::Text>()->text, "Level 6");
  EXPECT_EQ(card.transform().Find("TitleCardTitle")->gameObject().GetComponent<engine::Text>()->text, "Harbour Cranes");
  for (int k = 0; k < 60 * 4; ++k) w.Frame(test_support::kFrame);
  EXPECT_TRUE(card.activeSelf()) << "still fading at 4 s";
  for (int k = 0; k < 60; ++k) w.Frame(test_support::kFrame);
  EXPECT_FALSE(card.activeSelf());
  ResetSharedState();
}

TEST(TitleCard, APanelOverTheLevelPutsItAway) {
  engine::World w;
  ResetSharedState();
  w.BuildNow([&](engine::World& world) { content::BuildGameplayScene(world, Levels(), {2, 1}); });
  engine::GameObject& card = w.Find(content::kTitleCardName)->transform().GetChild(0).gameObject();
  w.Frame(test_support::kFrame);
  GUIManager::Instance()->GameOver();
  w.Frame(test_support::kFrame);
  EXPECT_FALSE(card.activeSelf());
  ResetSharedState();
}

}  // namespace

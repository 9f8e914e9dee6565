// The ten levels are ten places: drawn at the same moment, no two pictures look alike, and the night
// level is dark.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "content/GameplayScene.h"
#include "desktop/TestDisplay.h"
#include "desktop/Window.h"
#include "progress/LevelTable.h"
#include "progress/SharedState.h"

namespace {
using desktop::Picture;

// Share of the picture in each of 4 x 4 x 4 colour bins.
using Histogram = std::array<double, 64>;

Histogram HistogramOf(const Picture& p) {
  Histogram h{};
  int all = 0;
  for (int y = 0; y < p.height; y += 2)
    for (int x = 0; x < p.width; x += 2, ++all) {
      const std::uint32_t c = p.At(x, y);
      h[((c >> 22) & 3) * 16 + ((c >> 14) & 3) * 4 + ((c >> 6) & 3)] += 1;
    }
  for (double& v : h) v /= all;
  return h;
}

double Brightness(const Picture& p) {
  double sum = 0;
  int all = 0;
  for (int y = 0; y < p.height; y += 2)
    for (int x = 0; x < p.width; x += 2, ++all) {
      const std::uint32_t c = p.At(x, y);
      sum += ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff);
    }
  return sum / (3.0 * all);
}

TEST(PlacesTest, EveryLevelLooksUnlikeEveryOtherAndTheNightIsDark) {
  SA_NEED_DISPLAY();
  const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  ASSERT_TRUE(levels.errors.empty()) << levels.errors.front();
  desktop::WindowSettings settings;
  settings.hidden = true;
  settings.soundDevice = false;
  settings.width = 320;
  settings.height = 180;
  desktop::Window window(settings);
  const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS");

  std::vector<Histogram> looks;
  std::vector<double> brightness;
  for (const LevelRow& row : LevelRows()) {
    ResetSharedState();
    {
      engine::World world;
      world.BuildNow([&](engine::World& w) { content::BuildGameplayScene(w, levels, {row.number, 1}); });
      for (int i = 0; i < 3; ++i) window.Step(world, 1.0f / 60.0f);
      const Picture p = window.Capture();
      looks.push_back(HistogramOf(p));
      brightness.push_back(Brightness(p));
      std::string error;
      if (dir) window.SavePng(std::filesystem::path(dir) / ("place" + std::to_string(row.number) + ".png"), error);
    }
    ResetSharedState();
  }

  // Half the summed bin differences: the share of the picture that would have to change colour.
  for (std::size_t a = 0; a < looks.size(); ++a)
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      double moved = 0;
      for (std::size_t k = 0; k < looks[a].size(); ++k) moved += std::abs(looks[a][k] - looks[b][k]);
      EXPECT_GT(moved / 2, 0.15) << "levels " << a + 1 << " and " << b + 1 << " look alike";
    }
  const std::size_t night = 7;  // level 8, "Night Freight"
  for (std::size_t i = 0; i < brightness.size(); ++i)
    if (i != night) EXPECT_LT(brightness[night] * 2.5, brightness[i]) << "level " << i + 1 << " against the night";
}

}  // namespace

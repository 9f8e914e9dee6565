// The render layer on an OpenGL ES 3.0 context, which is what the page's WebGL 2 is: the same scenes come
// out as on the desktop's 3.3 core context, so a desktop-only call or shader construct shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "content/GameplayScene.h"
#include "desktop/TestDisplay.h"
#include "desktop/TestScenes.h"
#include "desktop/Window.h"
#include "platform/engine/World.h"
#include "progress/SharedState.h"

namespace {
using desktop::Picture;
using desktop::Window;
using desktop_test::MenuAndGarage;

struct Scene {
  const char* name;
  std::function<void(engine::World&)> build;
  int frames;
};

Picture Render(const Scene& scene, bool gles) {
  ResetSharedState();
  engine::World world;
  scene.build(world);
  desktop::WindowSettings s;
  s.width = 640;
  s.height = 360;
  s.hidden = true;
  s.soundDevice = false;
  s.samples = 0;
  s.gles = gles;
  Window window(s);
  for (int i = 0; i < scene.frames; ++i) window.Step(world, 1.0f / 60.0f);
  if (const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS")) {
    std::string error;
    std::filesystem::create_directories(dir);
    window.SavePng(std::filesystem::path(dir) / (std::string(scene.name) + (gles ? "-es.png" : "-core.png")), error);
  }
  Picture p = window.Capture();
  ResetSharedState();
  return p;
}

TEST(GlesTest, TheMenuAndALevelLookTheSameOnOpenGlEsAsOnCore) {
  SA_NEED_DISPLAY();
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  const Scene scenes[] = {
      {"menu",
       [](engine::World& w) {
         w.SetBuildList(MenuAndGarage());
         w.LoadSceneNow(0);
       },
       5},
      {"level1", [](engine::World& w) { w.BuildNow([](engine::World& b) { content::BuildGameplayScene(b, levels, {1, 1}); }); },
       30},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const Picture core = Render(scene, false);
    const Picture es = Render(scene, true);
    ASSERT_EQ(es.width, core.width);
    ASSERT_EQ(es.height, core.height);
    // Precision may move a channel a step or two; a missing pass or a wrong format moves whole regions.
    std::size_t off = 0;
    double sum = 0;
    for (std::size_t i = 0; i < core.rgba.size(); ++i) {
      const int d = std::abs(int(core.rgba[i]) - int(es.rgba[i]));
      sum += d;
      off += d > 24;
    }
    EXPECT_LT(sum / core.rgba.size(), 1.0);
    EXPECT_LT(double(off) / core.rgba.size(), 0.01);
  }
}

}  // namespace

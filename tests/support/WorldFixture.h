// A world to build a small scene in and step, for tests. The scene is built as a scene load would build it:
// activation runs once the whole tree exists.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/World.h"

namespace test_support {

inline constexpr float kFrame = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
 protected:
  engine::World world;

  void Build(const std::function<void(engine::World&)>& build) { world.BuildNow(build); }
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  // Enough frames of `dt` to cover `seconds` of real time.
  void StepSeconds(double seconds, float dt = kFrame) { Step(static_cast<int>(std::ceil(seconds / dt - 1e-6)), dt); }
};

}  // namespace test_support

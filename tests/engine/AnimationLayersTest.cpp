// Clip layers: a start stops the clips of its own layer (or all of them), clips of other layers play on,
// and the component's loop wrap mode overrides each clip's own flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/World.h"

namespace {

engine::AnimationClip Clip(const std::string& name, int layer, glm::vec3 to, glm::quat turn = glm::quat(1, 0, 0, 0)) {
  engine::AnimationClip c;
  c.name = name;
  c.layer = layer;
  if (to != glm::vec3(0.0f)) c.position = {{0.0f, glm::vec3(0.0f)}, {1.0f, to}};
  if (turn != glm::quat(1, 0, 0, 0)) c.rotation = {{0.0f, glm::quat(1, 0, 0, 0)}, {1.0f, turn}};
  return c;
}

class AnimationLayers : public ::testing::Test {
 protected:
  AnimationLayers() {
    auto& o = world.CreateObject("Trap");
    anim = &o.AddComponent<engine::Animation>();
    anim->clips = {Clip("swing", 0, {1, 0, 0}), Clip("lift", 0, {0, 1, 0}),
                   Clip("spin", 1, {}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)))};
    world.Frame(0.0f);
  }
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (const auto& c : anim->clips)
      if (anim->IsPlaying(c.name)) out.push_back(c.name);
    return out;
  }
  engine::World world;
  engine::Animation* anim = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(AnimationLayers, AStartStopsOnlyItsOwnLayerUnlessToldToStopAll) {
  anim->Play("swing");
  anim->Play("spin");
  EXPECT_EQ(Playing(), (Names{"swing", "spin"}));
  anim->Play("lift", engine::PlayMode::StopSameLayer);
  EXPECT_EQ(Playing(), (Names{"lift", "spin"}));
  world.Frame(0.5f);
  // Both layers sample the same transform: the position from layer 0, the rotation from layer 1.
  EXPECT_NEAR(anim->transform().localPosition().y, 0.5f, 1e-5f);
  EXPECT_NEAR(glm::angle(anim->transform().localRotation()), 0.5f, 1e-4f);
  EXPECT_FALSE(anim->Play("missing"));
  EXPECT_EQ(Playing(), (Names{"lift", "spin"})) << "an unknown clip stops nothing";
  anim->Play("swing", engine::PlayMode::StopAll);
  EXPECT_EQ(Playing(), (Names{"swing"}));
}

TEST_F(AnimationLayers, TheLoopWrapModeLoopsEveryClip) {
  anim->Play("swing");
  world.Frame(1.5f);
  EXPECT_FALSE(anim->isPlaying()) << "a clip that does not loop ends";
  anim->wrapMode = engine::WrapMode::Loop;
  anim->Play("swing");
  world.Frame(1.25f);
  EXPECT_TRUE(anim->IsPlaying("swing"));
  EXPECT_NEAR(anim->transform().localPosition().x, 0.25f, 1e-5f);
}

}  // namespace

// The place around a level's line, from its theme and seed: the ground (Terrain), water, trees, houses,
// fences, roads with a level crossing, poles, rocks, bridges where the line crosses the river, and the
// station's name on its board. Everything is looks: merged into a few meshes a piece of ground, with no
// collider, tag or component, and drawn from a generator of its own, so the game plays exactly as without
// it. The same file gives the same place.
#pragma once

#include <string>
#include <vector>

#include "content/LevelData.h"
#include "content/ModelKit.h"
#include "content/Terrain.h"
#include "content/Themes.h"
#include "platform/engine/World.h"

namespace content {

// The sky, fog and sun of a theme, on the scene's sun and sky material.
void ApplyAir(engine::World& w, const ThemeLook& look, engine::Light& sun, engine::Material& sky);

class Scenery {
 public:
  Scenery(engine::World& w, ModelKit& kit, const LevelData& level);

  // The ground, water and scenery under `layout`; none in a world that is never drawn.
  void Build(engine::GameObject& layout);
  // The station's name on the board of the shelter on `platform` (ModelKit::Shelter's board).
  void NameBoard(engine::GameObject& platform, const std::string& name);
  // After everything is built: at night the lamps and the windows come on.
  void LightUpNight();

  const ThemeLook& look() const { return look_; }

 private:
  engine::World& w_;
  ModelKit& kit_;
  const LevelData& level_;
  const ThemeLook& look_;
  engine::MaterialRef solid_, windows_, lamps_;
  engine::GameObject* root_ = nullptr;
  std::vector<glm::vec3> lampHeads_;  // world places of the lamps' glass
};

}  // namespace content

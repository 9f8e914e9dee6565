#include "content/Scenes.h"

#include "audio/SoundManager.h"
#include "content/GameplayScene.h"
#include "progress/GameManager.h"

namespace content {

namespace {
void BuildSplash(engine::World& w) { w.CreateObject("Splash"); }

void BuildMenu(engine::World& w) {
  w.CreateObject("GameManager").AddComponent<GameManager>();
  w.CreateObject("SoundManager").AddComponent<SoundManager>();
}

void BuildLevel1(engine::World& w) { BuildGameplayScene(w); }
}  // namespace

std::vector<engine::SceneEntry> BuildList() {
  return {{"Splash", BuildSplash}, {"Menu", BuildMenu}, {"Level1", BuildLevel1}};
}

}  // namespace content

// GUIManager, the screen controller on the persistent canvas. It keeps the player's choices across scene
// loads: the chosen train, the level selectors, the gameplay camera and the hold flag that stops the
// train while a panel covers a level. The panels and buttons it drives come with the screens.
#pragma once

#include <cstdint>

#include "progress/SharedState.h"
#include "platform/engine/Services.h"

class GUIManager : public engine::Component {
 public:
  static constexpr engine::Ref<GUIManager>& instance = shared.GUIManager.instance;
  static engine::Ref<GUIManager> Instance() { return instance; }

  bool pause = false;              // a pause, game-over, level-complete or loading panel covers the level
  std::int32_t SelectedTrain = 0;  // 1 to 4 once chosen in the garage
  std::int32_t level1 = 0;         // 1 to 7 for levels 1 to 7
  std::int32_t level2 = 0;         // only ever reset to 0
  std::int32_t level3 = 0;         // 2 for level 8, 1 for level 9
  bool cam1 = false, cam2 = false, cam3 = false;  // gameplay camera: main, side, top
  bool mainMeeeeoow = false;                      // a level was completed; consumed by the menu's return

  // The level ends: each sets its game state and the hold flag. LevelComplete also stores the unlock of
  // the next level, in the same frame as the reward its caller wrote, so the store writes them together.
  void LevelComplete();
  void GameOver();

  void Awake() override;
  void Start() override;
};

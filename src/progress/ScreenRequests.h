// ScreenRequests: what the game below the screens asks of the screen controller, and the hold flag it
// reads back. `GUIManager` is the one implementation and registers itself here in its Awake, so the
// driving, track-side and station code and the level bootstrap reach it without including the screens.
#pragma once

#include <string>

#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class ScreenRequests : public engine::Component {
 public:
  static constexpr engine::Ref<ScreenRequests>& instance = shared.ScreenRequests.instance;
  static const engine::Ref<ScreenRequests>& Instance() { return instance; }

  bool pause = false;  // a pause, game-over, level-complete or loading panel covers the level

  virtual void LevelComplete() = 0;
  virtual void GameOver() = 0;
  // Something the loading screen waits for will never come (a scene that did not load, a level with no
  // layout): logs `why` and goes back to the main menu.
  virtual void GiveUpLoading(const std::string& why) = 0;
};

#include "progress/GameManager.h"


void GameManager::Awake() {
  if (instance && instance.get() != this) {
    SetEnabled(false);  // a second copy from a scene reload; the first one keeps the state
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void GameManager::Start() { mainstate = MainStates::MENU; }

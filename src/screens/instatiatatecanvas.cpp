#include "screens/instatiatatecanvas.h"

#include "screens/GUIManager.h"

void instatiatatecanvas::Awake() {
  // The kept canvas is the one that carries the live controller.
  if (GUIManager::Instance()) {
    engine::Destroy(gameObject());
    return;
  }
  if (!engine::Find(canvas + "(Clone)")) {
    if (auto* copy = engine::Instantiate(canvas)) engine::DontDestroyOnLoad(*copy);
  }
  engine::Debug::Log(" show me when canvas instentiate ");
}

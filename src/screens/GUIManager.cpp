#include "screens/GUIManager.h"

engine::Ref<GUIManager> GUIManager::instance;

void GUIManager::Awake() { instance = this; }

void GUIManager::Start() { cam1 = true; }

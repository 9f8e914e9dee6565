#include "screens/GUIManager.h"


void GUIManager::Awake() { instance = this; }

void GUIManager::Start() { cam1 = true; }

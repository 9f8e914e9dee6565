#include "screens/cancelloading.h"

#include "progress/GameManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

void cancelloading::Start() {
  auto gui = GUIManager::Instance();
  auto game = GameManager::Instance();
  if (!gui || !game || !gui->mainMeeeeoow) return;
  const bool inMenu = engine::SceneManager::GetActiveSceneIndex() == GUIManager::kMenuScene;
  if (inMenu && gui->mainmenuuuu) {
    game->mainstate = MainStates::MENU;
    gui->mainmenuuuu = false;
  }
  // Back to a mission panel. Nothing sets the mission flags after start-up, so these stay idle.
  if (inMenu) {
    auto toMission = [&](const engine::Ref<engine::GameObject>& panel, MainStates state) {
      Show(gui->levelsObj);
      Show(panel);
      game->mainstate = state;
      Hide(gui->loadingscreen);
    };
    if (gui->MissionNumber1)
      toMission(gui->SelectLevel1, gui->level1 == 3 ? MainStates::LEVEL2 : MainStates::LEVEL1);
    else if (gui->MissionNumber2)
      toMission(gui->SelectLevel2, gui->level2 == 3 ? MainStates::LEVEL3 : MainStates::LEVEL2);
    if (gui->MissionNumber3) toMission(gui->SelectLevel3, gui->level3 == 3 ? MainStates::MENU : MainStates::LEVEL3);
  }
  gui->mainMeeeeoow = false;
}

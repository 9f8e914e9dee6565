#include "screens/cancelloading.h"

#include "progress/GameManager.h"
#include "progress/LevelTable.h"
#include "progress/SceneIndex.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

void cancelloading::Start() {
  auto gui = GUIManager::Instance();
  auto game = GameManager::Instance();
  if (!gui || !game || !gui->mainMeeeeoow) return;
  const bool inMenu = engine::SceneManager::GetActiveSceneIndex() == kMenuScene;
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
    // The selector values of the level chosen last, as its row writes them.
    const LevelRow* row = FindLevel(shared.Choice.level);
    const SelectorValues s = row ? row->selectors : SelectorValues{};
    if (gui->MissionNumber1)
      toMission(gui->SelectLevel1, s.level1 == 3 ? MainStates::LEVEL2 : MainStates::LEVEL1);
    else if (gui->MissionNumber2)
      toMission(gui->SelectLevel2, s.level2 == 3 ? MainStates::LEVEL3 : MainStates::LEVEL2);
    if (gui->MissionNumber3) toMission(gui->SelectLevel3, s.level3 == 3 ? MainStates::MENU : MainStates::LEVEL3);
  }
  gui->mainMeeeeoow = false;
}

// Level select: the level buttons, the selectors they set for the gameplay scene, and the lock images
// with the unlock table that completing a level and the next-level button apply.
#include <array>

#include "driving/TrainManager.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
using LockField = GUIManager::Object GUIManager::*;
// Level N (2 to 9): its lock image and the key whose value above N - 1 opens it.
struct Lock {
  int level;
  LockField image;
  prefs::Key key;
};
constexpr std::array<Lock, 8> kLocks{{
    {2, &GUIManager::level2lock, "levellocked2"},
    {3, &GUIManager::level3lock, "levellocked3"},
    {4, &GUIManager::level4lock, "levellocked4"},
    {5, &GUIManager::level5lock, "levellocked5"},
    {6, &GUIManager::level6lock, "levellocked6"},
    {7, &GUIManager::level7lock, "levellocked7"},
    {8, &GUIManager::level8lock, "levellocked8"},
    {9, &GUIManager::level9lock, "levellocked9"},
}};

void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}
}  // namespace

void GUIManager::ShowLevelLocks() {
  for (const Lock& lock : kLocks)
    if (engine::Prefs().GetInt(lock.key, 0) > lock.level - 1) Hide(this->*lock.image);
}

// Completing level N opens level N + 1: rows for level1 = 1 to 7 open levels 2 to 8, level3 = 2 opens 9.
void GUIManager::ApplyUnlockTable() {
  if (engine::SceneManager::GetActiveSceneIndex() != kGameplayScene) return;
  for (const Lock& lock : kLocks) {
    const bool holds = lock.level <= 8 ? level1 == lock.level - 1 : level3 == 2;
    if (!holds) continue;
    engine::Prefs().SetInt(lock.key, lock.level);
    Hide(this->*lock.image);
  }
}

int GUIManager::SelectedLevel() const {
  if (level3 == 2) return 8;
  if (level3 == 1) return 9;
  if (level1 == kLevel10Selector) return 10;
  if (level1 >= 1 && level1 <= 7) return level1;
  return 0;
}

// The selectors a level has when it is started from the next-level button: its own button's values with
// the other selectors at 0.
void GUIManager::SetSelectors(int level) {
  level1 = level2 = level3 = 0;
  if (level >= 1 && level <= 7) level1 = level;
  if (level == 8) level3 = 2;
  if (level == 9) level3 = 1;
  if (level == 10) level1 = kLevel10Selector;
}

void GUIManager::StartLevelLoad(int level) {
  TrainManager::t = 0;
  SetState(MainStates::LOADING);
  Show(loadingscreen);
  Invoke("Sceneplay", 1.5f);
  level1 = level;
}

void GUIManager::Level1() { StartLevelLoad(1); }
void GUIManager::Level2() {
  engine::Debug::Log("when 2 pressed");
  StartLevelLoad(2);
}
void GUIManager::Level3() { StartLevelLoad(3); }
void GUIManager::Level4() { StartLevelLoad(4); }
void GUIManager::Level5() { StartLevelLoad(5); }
void GUIManager::Level6() { StartLevelLoad(6); }
void GUIManager::Level7() { StartLevelLoad(7); }

void GUIManager::Level8() {
  TrainManager::t = 0;
  level3 = 2;
  SetState(MainStates::LOADING);
  Show(loadingscreen);
  Hide(SelectLevel3);
  LoadSceneInBackground(std::string("Level1"));
}

void GUIManager::Level9() {
  TrainManager::t = 0;
  level3 = 1;
  level1 = 0;
  level2 = 0;
  SetState(MainStates::LOADING);
  Show(loadingscreen);
  Hide(SelectLevel3);
  LoadSceneInBackground(std::string("Level1"));
}

// Level 10 sets a selector of its own, so the bootstrap has a layout for it whatever was played before.
void GUIManager::Level10() {
  TrainManager::t = 0;
  SetSelectors(10);
  SetState(MainStates::LOADING);
  Show(loadingscreen);
  Hide(SelectLevel3);
  LoadSceneInBackground(std::string("Level1"));
}

void GUIManager::StartLevel() { SetState(MainStates::GAME); }

void GUIManager::levelcancel() {
  Hide(SelectLevel1);
  Hide(SelectLevel2);
  Hide(SelectLevel3);
  SetState(MainStates::LEVELS);
}

void GUIManager::LevelsOpenFromMain() {
  SetState(MainStates::LEVELS);
  Hide(loadingscreen);
}

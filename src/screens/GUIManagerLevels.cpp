// Level select: the level buttons, the choice and selectors they set for the gameplay scene, and the lock
// images with the unlock that completing a level and the next-level button apply. Every level's part in
// this comes from its row in the level table.
#include "driving/TrainManager.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "progress/LevelTable.h"
#include "progress/SceneIndex.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
using LockField = GUIManager::Object GUIManager::*;
struct NamedLock {
  std::string_view name;
  LockField field;
};
constexpr NamedLock kLockFields[] = {
    {"level2lock", &GUIManager::level2lock}, {"level3lock", &GUIManager::level3lock},
    {"level4lock", &GUIManager::level4lock}, {"level5lock", &GUIManager::level5lock},
    {"level6lock", &GUIManager::level6lock}, {"level7lock", &GUIManager::level7lock},
    {"level8lock", &GUIManager::level8lock}, {"level9lock", &GUIManager::level9lock},
};

void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}
}  // namespace

// Returns a reference to the slot itself. A name outside the table gets an empty slot on first
// request, and the same one afterwards, since map entries keep their address as others are added.
GUIManager::Object& GUIManager::LockImage(std::string_view field) {
  for (const NamedLock& l : kLockFields)
    if (l.name == field) return this->*l.field;
  if (auto it = extraLocks_.find(field); it != extraLocks_.end()) return it->second;
  return extraLocks_[std::string(field)];
}

void GUIManager::ShowLevelLocks() {
  // A lock opens once the stored value reaches the row's own number: for level 4, a stored 3 keeps
  // the image and 4 hides it. A key never written reads 0, so the level stays locked. Images are
  // only hidden here, never shown again.
  for (const LevelRow& row : LevelRows())
    if (!row.lockKey.empty() && engine::Prefs().GetInt(row.lockKey, 0) > row.number - 1) Hide(LockImage(row.lockImage));
}

// Completing a level opens the row after it.
void GUIManager::ApplyUnlockTable() {
  if (engine::SceneManager::GetActiveSceneIndex() != kGameplayScene) return;
  const LevelRow* played = FindLevel(shared.Choice.level);
  const LevelRow* opened = played ? FollowingLevel(*played) : nullptr;
  if (!opened || opened->lockKey.empty()) return;
  // Storing the row's own number is just enough to pass the test in ShowLevelLocks, so the lock
  // stays open at later starts.
  engine::Prefs().SetInt(opened->lockKey, opened->number);
  Hide(LockImage(opened->lockImage));
}

void GUIManager::ChooseLevel(const LevelRow& row) {
  shared.Choice.level = row.number;
  shared.Choice.train = SelectedTrain;
  const SelectorValues& s = row.selectors;
  // A selector marked kUnchanged keeps what an earlier level left in it, so a caller that wants a
  // clean set zeroes all three first, as OnNextLevel does.
  for (auto [field, value] : {std::pair{&level1, s.level1}, {&level2, s.level2}, {&level3, s.level3}})
    if (value != kUnchanged) *field = value;
}

// Level 0 stands for no level chosen; the train and camera of the choice are kept.
void GUIManager::ClearChoice() {
  level1 = level2 = level3 = 0;
  shared.Choice.level = 0;
}

void GUIManager::StartLevelLoad(int level) {
  const LevelRow* row = FindLevel(level);
  // An unknown number returns before the state, choice or loading screen is touched.
  if (!row) {
    engine::Debug::Log("GUIManager: no level " + std::to_string(level) + " in the level table");
    return;
  }
  TrainManager::t = 0;
  // The choice must be in place before the load, because the gameplay scene reads it as it is.
  ChooseLevel(*row);
  SetState(MainStates::LOADING);
  Show(loadingscreen);
  if (row->loadsAtOnce) {
    Hide(SelectLevel3);
    LoadSceneInBackground(std::string(kGameplaySceneName));
  } else {
    Invoke("Sceneplay", 1.5f);
  }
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
void GUIManager::Level8() { StartLevelLoad(8); }
void GUIManager::Level9() { StartLevelLoad(9); }
void GUIManager::Level10() { StartLevelLoad(10); }
void GUIManager::PlayLevel(int level) { StartLevelLoad(level); }

void GUIManager::StartLevel() { SetState(MainStates::GAME); }

// UpkeepPanels applies the LEVELS rule only while the levels panel is hidden, so the mission
// panels are closed by hand here.
void GUIManager::levelcancel() {
  Hide(SelectLevel1);
  Hide(SelectLevel2);
  Hide(SelectLevel3);
  SetState(MainStates::LEVELS);
}

// OnMainMenu schedules this two seconds after asking for the menu scene. The LEVELS panel rule
// leaves the loading screen alone, so it is hidden here.
void GUIManager::LevelsOpenFromMain() {
  SetState(MainStates::LEVELS);
  Hide(loadingscreen);
}

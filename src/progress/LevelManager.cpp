#include "progress/LevelManager.h"

#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "platform/engine/Render.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"


namespace {
constexpr int kHorn = 5;

using BoxField = LevelManager::TrainBox LevelManager::*;
constexpr std::array<std::array<BoxField, 4>, 10> kBoxes{{
      {&LevelManager::L1trainbox1, &LevelManager::L1trainbox2, &LevelManager::L1trainbox3, &LevelManager::L1trainbox4},
      {&LevelManager::L2trainbox1, &LevelManager::L2trainbox2, &LevelManager::L2trainbox3, &LevelManager::L2trainbox4},
      {&LevelManager::L3trainbox1, &LevelManager::L3trainbox2, &LevelManager::L3trainbox3, &LevelManager::L3trainbox4},
      {&LevelManager::L4trainbox1, &LevelManager::L4trainbox2, &LevelManager::L4trainbox3, &LevelManager::L4trainbox4},
      {&LevelManager::L5trainbox1, &LevelManager::L5trainbox2, &LevelManager::L5trainbox3, &LevelManager::L5trainbox4},
      {&LevelManager::L6trainbox1, &LevelManager::L6trainbox2, &LevelManager::L6trainbox3, &LevelManager::L6trainbox4},
      {&LevelManager::L7trainbox1, &LevelManager::L7trainbox2, &LevelManager::L7trainbox3, &LevelManager::L7trainbox4},
      {&LevelManager::L8trainbox1, &LevelManager::L8trainbox2, &LevelManager::L8trainbox3, &LevelManager::L8trainbox4},
      {&LevelManager::L9trainbox1, &LevelManager::L9trainbox2, &LevelManager::L9trainbox3, &LevelManager::L9trainbox4},
      {&LevelManager::L10trainbox1, &LevelManager::L10trainbox2, &LevelManager::L10trainbox3, &LevelManager::L10trainbox4},
}};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void EnableCamera(const char* tag, bool enabled) {
  if (auto* object = engine::FindWithTag(tag))
    if (auto* camera = object->GetComponent<engine::Camera>()) camera->SetEnabled(enabled);
}
}  // namespace

int LevelManager::BoxFor(int level, int selectedTrain) {
  if (selectedTrain < 1 || selectedTrain > 4) return 0;
  // Levels 1 to 7 were laid out with the boxes in another order.
  static constexpr std::array<int, 4> kEarlyLevels{3, 4, 1, 2};
  return level <= 7 ? kEarlyLevels[static_cast<std::size_t>(selectedTrain - 1)] : selectedTrain;
}

LevelManager::TrainBox& LevelManager::Box(int level, int box) {
  SA_ASSERT(level >= 1 && level <= 10 && box >= 1 && box <= 4, "LevelManager::Box: level 1-10, box 1-4");
  return this->*kBoxes[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(box - 1)];
}

void LevelManager::Awake() { instance = this; }

void LevelManager::Start() {
  ActivateTrainBoxes();
  ActivateLayout();
  ChooseCamera();
}

void LevelManager::ActivateTrainBoxes() {
  const int train = GUIManager::Instance()->SelectedTrain;
  for (int level = 1; level <= 10; ++level) {
    const int box = BoxFor(level, train);
    if (box == 0) return;
    TrainBox& objects = Box(level, box);
    if (objects.size() < 4) {
      engine::Debug::Log("LevelManager: L" + std::to_string(level) + "trainbox" + std::to_string(box) +
                         " holds " + std::to_string(objects.size()) + " objects, needs 4");
      return;
    }
    for (std::size_t i = 0; i < 4; ++i) SetActive(objects[i], true);
  }
}

void LevelManager::ActivateLayout() {
  auto gui = GUIManager::Instance();
  struct Row {
    bool holds;
    engine::Ref<engine::GameObject>* first;
    bool firstActive;
    engine::Ref<engine::GameObject>* second;  // may be null
    bool secondActive;
  };
  // Every row that holds is carried out, in order; a later one does not cancel an earlier one.
  const Row rows[] = {
      {gui->level1 == 1, &M1Level1, true, nullptr, false},
      {gui->level1 == 2, &M1Level2, true, &M1Level1, false},
      {gui->level1 == 3, &M1Level3, true, &M1Level2, false},
      {gui->level1 == 4, &M2Level1, true, &M1Level3, false},
      {gui->level1 == 5, &M2Level2, true, &M2Level1, false},
      {gui->level1 == 6, &M2Level3, true, &M2Level2, false},
      {gui->level1 == 7, &M3Level1, true, &M2Level3, false},
      {gui->level3 == 2, &M3Level1, false, &M3Level2, true},
      {gui->level3 == 1, &M3Level1, false, &M4Level1, true},
      {gui->level1 == GUIManager::kLevel10Selector, &M3Level3, true, &M4Level1, false},
  };
  bool any = false;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    if (!row.holds) continue;
    any = true;
    GameManager::Instance()->mainstate = MainStates::GAME;
    SetActive(*row.first, row.firstActive);
    if (row.second) SetActive(*row.second, row.secondActive);
    SetActive(Canvas, true);
    if (auto sound = SoundManager::Instance(); sound && sound->s1.size() > kHorn && sound->s1[kHorn])
      sound->s1[kHorn]->Play();
    if (i == 7)
      if (auto settings = AutoTrainSttings::Instance()) settings->AutoTrain = false;
  }
  // Without a layout the state never becomes GAME and the loading screen would wait forever.
  if (!any)
    gui->GiveUpLoading("no level layout for the selectors level1 " + std::to_string(gui->level1) + ", level3 " +
                       std::to_string(gui->level3));
}

void LevelManager::ChooseCamera() {
  auto gui = GUIManager::Instance();
  if (gui->cam1) {
    EnableCamera("MainCamera", true);
    EnableCamera("Sidecam", false);
    EnableCamera("Topcam", false);
  }
  if (gui->cam2) {
    EnableCamera("MainCamera", false);
    EnableCamera("Sidecam", true);
    EnableCamera("Topcam", false);
  }
  if (gui->cam3) {
    EnableCamera("MainCamera", false);
    EnableCamera("Sidecam", false);
    EnableCamera("Topcam", true);
  }
}

void LevelManager::Update() {
  ChooseCamera();
  SetActive(Canvas, !GUIManager::Instance()->pause);
}

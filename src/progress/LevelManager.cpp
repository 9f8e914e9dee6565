/*
 * Sets up the gameplay scene from shared.Choice. Start activates the train boxes first, then the
 * layout, then the camera; Update afterwards follows only the camera choice and the pause flag, so
 * a level or train changed later has no effect here until Start runs again. Layout and Box turn
 * the level table's names and numbers into member fields through constant tables of member
 * pointers, with maps for rows beyond them. Empty object references are passed over, while an
 * unknown level is reported to the screen controller.
 */
#include "progress/LevelManager.h"

#include <array>

#include "platform/engine/Render.h"
#include "progress/GameManager.h"
#include "progress/OtherTrainsSwitch.h"
#include "progress/ScreenRequests.h"
#include "progress/SoundSources.h"
#include "progress/SoundSlots.h"


namespace {
using sound_slots::kHorn;

using LayoutField = engine::Ref<engine::GameObject> LevelManager::*;
struct NamedLayout {
  std::string_view name;
  LayoutField field;
};
constexpr NamedLayout kLayoutFields[] = {
    {"M1Level1", &LevelManager::M1Level1}, {"M1Level2", &LevelManager::M1Level2},
    {"M1Level3", &LevelManager::M1Level3}, {"M2Level1", &LevelManager::M2Level1},
    {"M2Level2", &LevelManager::M2Level2}, {"M2Level3", &LevelManager::M2Level3},
    {"M3Level1", &LevelManager::M3Level1}, {"M3Level2", &LevelManager::M3Level2},
    {"M3Level3", &LevelManager::M3Level3}, {"M4Level1", &LevelManager::M4Level1},
};

using BoxField = LevelManager::TrainBox LevelManager::*;
// Indexed by level and box, both less one: level 3, box 2 is kBoxes[2][1], L3trainbox2.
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

// Switches only the Camera component; the tagged object itself is not activated or deactivated.
void EnableCamera(const char* tag, bool enabled) {
  if (auto* object = engine::FindWithTag(tag))
    if (auto* camera = object->GetComponent<engine::Camera>()) camera->SetEnabled(enabled);
}
}  // namespace

engine::Ref<engine::GameObject>& LevelManager::Layout(std::string_view field) {
  for (const NamedLayout& l : kLayoutFields)
    if (l.name == field) return this->*l.field;
  if (auto it = extraLayouts_.find(field); it != extraLayouts_.end()) return it->second;
  // Creates an empty slot on first use, so the caller can assign to it. Map nodes do not move, so
  // the reference stays valid as more slots are added.
  return extraLayouts_[std::string(field)];
}

LevelManager::TrainBox& LevelManager::Box(int level, int box) {
  SA_ASSERT(level >= 1 && box >= 1, "LevelManager::Box: level and box count from 1");
  if (level <= static_cast<int>(kBoxes.size()) && box <= 4)
    return this->*kBoxes[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(box - 1)];
  // Level 11, box 1 becomes "L11trainbox1"; a box above 4 lands here for levels 1 to 10 too.
  return extraBoxes_["L" + std::to_string(level) + "trainbox" + std::to_string(box)];
}

void LevelManager::Awake() { instance = this; }

void LevelManager::Start() {
  ActivateTrainBoxes();
  ActivateLayout();
  ChooseCamera();
}

// A level the scene was not built with has empty box lists and is passed over.
void LevelManager::ActivateTrainBoxes() {
  const int train = shared.Choice.train;
  for (const LevelRow& row : LevelRows()) {
    const int box = BoxFor(row.number, train);
    // Zero ends the whole walk, not just this row, so no later level gets its box.
    if (box == 0) return;
    TrainBox& objects = Box(row.number, box);
    if (objects.empty()) continue;
    // A box with one to three objects also ends the walk: rows before it keep their activated
    // boxes, later rows are not reached.
    if (objects.size() < 4) {
      engine::Debug::Log("LevelManager: L" + std::to_string(row.number) + "trainbox" + std::to_string(box) +
                         " holds " + std::to_string(objects.size()) + " objects, needs 4");
      return;
    }
    for (std::size_t i = 0; i < 4; ++i) SetActive(objects[i], true);
  }
}

void LevelManager::ActivateLayout() {
  const LevelRow* row = FindLevel(shared.Choice.level);
  // Without a layout the state never becomes GAME and the loading screen would wait forever.
  if (!row) {
    if (auto gui = ScreenRequests::Instance())
      gui->GiveUpLoading("no level layout for the chosen level " + std::to_string(shared.Choice.level));
    return;
  }
  GameManager::Instance()->mainstate = MainStates::GAME;
  SetActive(Layout(row->layout), true);
  if (!row->replaces.empty()) SetActive(Layout(row->replaces), false);
  SetActive(Canvas, true);
  if (auto sound = SoundSources::Instance(); sound && sound->s1.size() > kHorn && sound->s1[kHorn])
    sound->s1[kHorn]->Play();
  if (row->holdsOtherTrains)
    if (auto settings = OtherTrainsSwitch::Instance()) settings->AutoTrain = false;
}

// The cameras are looked up only when the choice changes; a missing one is skipped.
void LevelManager::ChooseCamera() {
  const int camera = shared.Choice.camera;
  // shownCamera_ starts at 0, so the first valid choice is applied even if it is 1. A choice
  // outside 1 to 3 leaves the cameras as they are.
  if (camera == shownCamera_ || camera < 1 || camera > 3) return;
  EnableCamera("MainCamera", camera == 1);
  EnableCamera("Sidecam", camera == 2);
  EnableCamera("Topcam", camera == 3);
  // Recorded even if a camera was missing, so the lookup is not tried again until the choice
  // changes.
  shownCamera_ = camera;
}

void LevelManager::Update() {
  ChooseCamera();
  // Set from pause on each update, so a state given to the canvas elsewhere lasts only until the
  // next one.
  SetActive(Canvas, !ScreenRequests::Instance()->pause);
}

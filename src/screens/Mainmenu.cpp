/*
 * Steps a shared counter through 0 to 3 and shows the matching one of four train objects. The next
 * and back operations change only the counter; Update applies it to the objects and stores it
 * every frame. The other operations move through the panels in order: main menu, train selection,
 * level selection, then the gameplay scene.
 */
#include "screens/Mainmenu.h"

#include <string>

#include "platform/prefs/PrefsStore.h"
#include "screens/ScreenCalls.h"
#include "progress/SceneIndex.h"

using namespace screens;

std::span<const engine::Operation> Mainmenu::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&Mainmenu::onswitchcarnextfunction>("onswitchcarnextfunction"),
      engine::Op<&Mainmenu::onswitchcarbackfunction>("onswitchcarbackfunction"),
      engine::Op<&Mainmenu::Play>("Play"),
      engine::Op<&Mainmenu::SelectionPlay>("SelectionPlay"),
      engine::Op<&Mainmenu::level01>("level01"),
  };
  return ops;
}

void Mainmenu::Start() { Show(MainMenu); }

void Mainmenu::onswitchcarnextfunction() {
  // Taken as unsigned, so a negative counter counts as large and stays where it is.
  if (static_cast<std::uint32_t>(Traincounter) > 2) return;
  // Only 0, 1 and 2 get here, so the counter stops at 3, the last train.
  ++Traincounter;
  engine::Debug::Log("Next Train" + std::to_string(Traincounter));
}

void Mainmenu::onswitchcarbackfunction() {
  if (Traincounter <= 0 || Traincounter > 3) return;
  --Traincounter;
  engine::Debug::Log("Back Train" + std::to_string(Traincounter));
}

void Mainmenu::Update() {
  // An out-of-range counter leaves the objects and the stored number as they were.
  if (Traincounter < 0 || Traincounter > 3) return;
  if (Traincounter == 0) SetInteractable(next1, true);
  const engine::Ref<engine::GameObject>* trains[] = {&Train1, &Train2, &Train3, &Train4};
  for (int i = 0; i < 4; ++i) SetShown(*trains[i], i == Traincounter);
  // Stored counting from 1: counter 2 is saved as 3.
  engine::Prefs().SetInt("Train", Traincounter + 1);
}

void Mainmenu::Play() {
  Show(TrainSelection);
  Hide(MainMenu);
}

void Mainmenu::SelectionPlay() {
  Hide(TrainSelection);
  Show(LevelSelection);
}

void Mainmenu::level01() {
  Hide(LevelSelection);
  engine::SceneManager::LoadScene(std::string_view(kGameplaySceneName));
}

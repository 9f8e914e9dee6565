// Mainmenu: a simple showroom with next and back buttons and panels of its own. Nothing in the game reads
// what it stores; it does not choose the train that is played.
#pragma once

#include <cstdint>

#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class Mainmenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> MainMenu, TrainSelection, LevelSelection;
  engine::Ref<engine::GameObject> Train1, Train2, Train3, Train4;
  engine::Ref<engine::GameObject> next1;                                       // a button
  static constexpr std::int32_t& Traincounter = shared.Mainmenu.Traincounter;  // train on show from 0

  void onswitchcarnextfunction();
  void onswitchcarbackfunction();
  void Play();
  void SelectionPlay();
  void level01();

  void Start() override;
  void Update() override;
  std::span<const engine::Operation> Operations() const override;
};

// LevelManager turns the gameplay scene into the level and train the player chose (`shared.Choice`):
// when the scene starts it activates the chosen train's box in every level the scene holds, activates the
// chosen level's layout (deactivating the one before it), sets the state to GAME, shows the HUD canvas,
// sounds the horn and enables the chosen camera. It keeps the camera in step with the choice and hides the
// HUD while the screen controller's hold is up.
//
// Layouts and boxes are found by the names the level table gives them: the fields below for the game's
// ten levels, and a named slot of their own for any further row.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "progress/SharedState.h"
#include "platform/engine/Services.h"

class LevelManager : public engine::Component {
 public:
  using TrainBox = std::vector<engine::Ref<engine::GameObject>>;  // the first four objects are used

  static constexpr engine::Ref<LevelManager>& instance = shared.LevelManager.instance;
  static const engine::Ref<LevelManager>& Instance() { return instance; }

  // Layouts: mission m, level l; M3Level3 is level 10's.
  engine::Ref<engine::GameObject> M1Level1, M1Level2, M1Level3;
  engine::Ref<engine::GameObject> M2Level1, M2Level2, M2Level3;
  engine::Ref<engine::GameObject> M3Level1, M3Level2, M3Level3;
  engine::Ref<engine::GameObject> M4Level1;
  // Train box k of level n is LntrainboxK.
  TrainBox L1trainbox1, L1trainbox2, L1trainbox3, L1trainbox4;
  TrainBox L2trainbox1, L2trainbox2, L2trainbox3, L2trainbox4;
  TrainBox L3trainbox1, L3trainbox2, L3trainbox3, L3trainbox4;
  TrainBox L4trainbox1, L4trainbox2, L4trainbox3, L4trainbox4;
  TrainBox L5trainbox1, L5trainbox2, L5trainbox3, L5trainbox4;
  TrainBox L6trainbox1, L6trainbox2, L6trainbox3, L6trainbox4;
  TrainBox L7trainbox1, L7trainbox2, L7trainbox3, L7trainbox4;
  TrainBox L8trainbox1, L8trainbox2, L8trainbox3, L8trainbox4;
  TrainBox L9trainbox1, L9trainbox2, L9trainbox3, L9trainbox4;
  TrainBox L10trainbox1, L10trainbox2, L10trainbox3, L10trainbox4;
  engine::Ref<engine::GameObject> Canvas;  // the in-level HUD canvas

  // The layout field a level row names ("M1Level1"); a name that is not one of the fields gets a slot.
  engine::Ref<engine::GameObject>& Layout(std::string_view field);
  // Box `box` (1, 2, ...) of level `level` (a row number): LntrainboxK.
  TrainBox& Box(int level, int box);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ActivateTrainBoxes();
  void ActivateLayout();
  void ChooseCamera();

  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> extraLayouts_;
  std::map<std::string, TrainBox, std::less<>> extraBoxes_;
  int shownCamera_ = 0;  // the camera choice last applied; 0 none yet
};

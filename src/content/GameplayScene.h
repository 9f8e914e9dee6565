// The gameplay scene "Level1": all ten levels, each an inactive layout built from its level file, with four
// train boxes per level, the cab controls, the HUD canvas and the bootstrap that turns the scene into the
// level and train the player chose.
//
// Every file is read and checked before any object exists. A level whose file is broken gets an empty
// layout (so the bootstrap still has every reference) and its errors are logged and kept in the result;
// the other levels are built as usual.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/engine/World.h"

class GUIManager;
class SoundManager;

namespace content {

struct GameplayLevels {
  std::array<std::optional<LevelData>, kLevelCount> levels;  // index level - 1; empty when broken
  std::vector<std::string> errors;                           // every problem of every file
};

// Reads and checks level01.json ... level10.json in `folder`.
GameplayLevels LoadLevels(const std::filesystem::path& folder);

// What a stand-in screen controller holds when the scene is loaded without the menu before it (tests, a
// runner started in this scene); a persistent one from the menu is left as it is.
struct StandInChoice {
  int level = 1;  // 1 to 10
  int train = 1;  // 1 to 4
};

// The scene's load in the build list: one step a level file in `folder`, read again on each load so an
// edited file is picked up by the next restart. A broken file is logged by the step that read it; the file
// of the level being loaded stops the load there.
engine::ScenePreparation PrepareGameplayScene(const std::filesystem::path& folder);
// The scene from levels already read.
void BuildGameplayScene(engine::World& w, const GameplayLevels& levels, const StandInChoice& choice = {});

// The scene's sound manager and its sources: effects s1 (0 the engine hum, a loop the train starts; 1 the
// HUD shown again; 4 brake; 5 horn) and music m1 (0 the menu tune, a loop playing from activation; the
// screens set its volume).
SoundManager& BuildSoundManager(engine::World& w);

// The level selectors as the level buttons set them: 1 to 7 in level1; level 8 sets level3 = 2, level 9
// sets level3 = 1 and level1 = 0; level 10 sets level1 to the screen controller's level-10 value.
void SelectLevel(GUIManager& gui, int level);
// The level the selectors name, 10 when they name none of 1 to 9.
int SelectedLevel(const GUIManager& gui);

// Names the builder gives, so the autopilot and tests find the parts of a level.
std::string LayoutName(int level);                 // "Level03"
std::string TrackObjectName(const std::string& id);  // "Track main"
std::string TrainName(int level, int box);         // "L3Train2"
inline constexpr const char* kHudName = "HUD";
inline constexpr const char* kThrottleName = "SpeedSlider";
inline constexpr const char* kBrakeName = "BrakeButton";
inline constexpr const char* kLeverName = "JunctionLever";
inline constexpr const char* kPauseName = "PauseButton";

}  // namespace content

// The gameplay scene "Level1": a layout for every row of the level table, of which only the chosen level's
// (`shared.Choice.level`) is built from its level file, with a train box for every train; the cab
// controls, the HUD canvas and the bootstrap that turns the scene into the level and train chosen.
//
// Every file is read and checked before any object exists. A level whose file is broken gets an empty
// layout with placeholder boxes, and its errors are logged.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/engine/World.h"

class GUIManager;
class SoundManager;

namespace content {

struct GameplayLevels {
  std::vector<std::optional<LevelData>> levels;  // index level - 1, a row each; empty when broken or unread
  std::vector<std::string> errors;               // every problem of every file read

  const LevelData* Find(int level) const;
};

// Reads and checks the file of every row of the level table in `folder`.
GameplayLevels LoadLevels(const std::filesystem::path& folder);
// The same for one level only; the other rows stay empty.
GameplayLevels LoadLevel(const std::filesystem::path& folder, int level);

// The choice a stand-in screen controller makes when the scene is loaded without the menu before it
// (tests, a runner started in this scene); a persistent controller's choice is left as it is.
struct StandInChoice {
  int level = 1;  // a level row
  int train = 1;  // a train row
};

// The scene's load in the build list: one step that reads the chosen level's file in `folder`, read again
// on each load so an edited file is picked up by the next restart; a broken file stops the load there.
engine::ScenePreparation PrepareGameplayScene(const std::filesystem::path& folder);
// Levels just read from `folder` by someone about to load the scene (the runner's autopilot reads its
// level first): the next load that wants one of them copies it instead of parsing the file again, once,
// and only while the caller still holds them.
void OfferReadLevels(const std::filesystem::path& folder, std::weak_ptr<const GameplayLevels> levels);
// The scene from levels already read.
void BuildGameplayScene(engine::World& w, const GameplayLevels& levels, const StandInChoice& choice = {});

// The scene's sound manager and its sources: effects s1 (0 the engine hum, a loop the train starts; 1 the
// HUD shown again; 4 brake; 5 horn) and music m1 (0 the menu tune, a loop playing from activation; the
// screens set its volume).
SoundManager& BuildSoundManager(engine::World& w);

// What the level button of `level` does to the choice and the selectors, without the load.
void SelectLevel(GUIManager& gui, int level);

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

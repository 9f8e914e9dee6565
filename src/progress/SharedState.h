// The state that crosses component boundaries: the static and singleton fields of the game's classes. It
// lasts for the whole process, as the game expects, and lives here in one holder with one struct per
// owning class, whose default member values are the process-start values. The classes keep their names
// for it through static references (`TrainManager::Speed` reads and writes `shared.TrainManager.Speed`),
// so a static added to a struct here is reset with the rest and cannot be forgotten.
//
// A new static of a game class goes into its struct here, never into the class as a plain static.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/ads/AdvertIds.h"
#include "platform/engine/Ref.h"
#include "progress/Controls.h"
#include "progress/LevelTable.h"

class AdsController;
class AdvertCalls;
class AutoHorn;
class AutoTrainSttings;
class CrashFlags;
class GameManager;
class GameOverTrigger;
class GUIManager;
struct GameConfig;
class LevelManager;
class OtherTrainsSwitch;
class ScoreManager;
class ScreenRequests;
class SliderPopUp;
class SoundManager;
class SoundSources;
class levelCompleteTrigger;
class passengers;

// What the player chose for the level being started: made by the screens when a level button (or the
// next-level button) is pressed, carried into the gameplay scene and read there as it is.
struct Choice {
  int level = 0;   // a LevelRow number; 0 none
  int train = 0;   // a TrainRow number; 0 none
  int camera = 1;  // gameplay camera 1 (main), 2 (side), 3 (top)
};

// What a crash trigger stands for, so the game-over panel can say what ended the level.
enum class CrashCause {
  None,           // no crash yet
  Rock,           // a rock or a fallen tree on the line
  Trap,           // one of the moving traps (DT_01 ... DT_06)
  CrossingTrain,  // the train that crosses the line at a signal
  OtherTrain,     // another train on the tracks
  BufferStop,     // the buffer stop at the end of the station line
};

struct SharedState {
  struct TablesState {
    std::span<const LevelRow> levels = kLevels;
    std::span<const TrainRow> trains = kTrains;
  } Tables;
  ::Choice Choice;
  struct TrainManagerState {
    float Speed = 0.0f;
    bool Brake = false;
    bool spdZero = false;
    bool forSpeed0 = false, forSpeed1 = false, forSpeed2 = false, forSpeed3 = false, forSpeed4 = false;
    float t = 0.0f;
  } TrainManager;
  struct SplineControllerState {
    float staticspeed = 0.0f;
  } SplineController;
  struct SplineController1State {
    float staticspeed1 = 0.0f;
  } SplineController1;
  struct GameOverState {
    bool brake = false;
  } GameOver;
  struct passengersState {
    engine::Ref<::passengers> instance;
    std::int32_t levelscore = 0;
    std::int32_t LevelGems = 0;
  } passengers;
  struct levelCompleteTriggerState {
    engine::Ref<::levelCompleteTrigger> instance;
    // The station state, put back on each load of the gameplay scene.
    struct Station {
      bool stopTrain = false;
      bool walkBool = false;
      std::array<bool, 9> camLerpP{};
      std::array<bool, 6> pass{};
      std::int32_t counter = 0;
    } station;
  } levelCompleteTrigger;
  struct ControlsState {
    ::Controls current;  // the key bindings in force
  } Controls;
  struct AdvertCallsState {
    std::weak_ptr<const bool> owner;  // the registered advert controller's lifetime
    ::AdvertCalls* calls = nullptr;
  } AdvertCalls;
  // Rewards and adverts: the advert controller's statics and the ids it is given.
  struct AdsControllerState {
    engine::Ref<::AdsController> _instance;
    bool TestIds = false;
    ads::AdvertIds ids;  // filled from the configuration before the first scene loads
  } AdsController;
  // Screens: the configuration in force and the showroom's train counter.
  struct GameConfigState {
    std::shared_ptr<const ::GameConfig> current;  // none until installed at start-up
  } GameConfig;
  struct MainmenuState {
    std::int32_t Traincounter = 0;
  } Mainmenu;
  // Singletons only (types qualified: the members take the classes' names).
  struct { engine::Ref<::AutoTrainSttings> instance; } AutoTrainSttings;
  struct { engine::Ref<::GameManager> instance; } GameManager;
  struct GameOverTriggerState {
    engine::Ref<::GameOverTrigger> instance;
    CrashCause cause = CrashCause::None;  // of the crash that called the game-over screen last
  } GameOverTrigger;
  struct { engine::Ref<::GUIManager> instance; } GUIManager;
  struct { engine::Ref<::LevelManager> instance; } LevelManager;
  struct { engine::Ref<::SoundManager> instance; } SoundManager;
  // Track-side hint zones and the score holder.
  struct { engine::Ref<::AutoHorn> instance; } AutoHorn;
  struct { engine::Ref<::SliderPopUp> instance; } SliderPopUp;
  struct { engine::Ref<::ScoreManager> instance; } ScoreManager;
  // The same singletons as the folders below them see them (progress/ScreenRequests.h and its kind),
  // each set in the Awake of the class that implements it.
  struct { engine::Ref<::ScreenRequests> instance; } ScreenRequests;
  struct { engine::Ref<::SoundSources> instance; } SoundSources;
  struct { engine::Ref<::OtherTrainsSwitch> instance; } OtherTrainsSwitch;
  struct { engine::Ref<::CrashFlags> instance; } CrashFlags;
};

// The process's one holder.
inline SharedState shared;

// Everything back to its process-start values, for tests that run one after another in one process.
inline void ResetSharedState() { shared = SharedState{}; }

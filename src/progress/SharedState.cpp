/*
 * Sets static fields of the driving, station, sound and screen classes one by one: speeds and
 * scores go to zero, flags to false and the listed singletons to null. The station fields are left
 * to levelCompleteTrigger's own ResetStationState. Those instance fields then hold null until
 * something assigns them again, so code that runs in between has to expect null.
 */
#include "progress/SharedState.h"

#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "driving/GameOver.h"
#include "driving/SplineController.h"
#include "driving/SplineController1.h"
#include "driving/TrainManager.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "screens/GUIManager.h"
#include "station/levelCompleteTrigger.h"
#include "station/passengers.h"
#include "trackside/GameOverTrigger.h"

void ResetSharedState() {
  TrainManager::Speed = 0.0f;
  TrainManager::Brake = false;
  TrainManager::spdZero = false;
  TrainManager::forSpeed0 = TrainManager::forSpeed1 = TrainManager::forSpeed2 = false;
  TrainManager::forSpeed3 = TrainManager::forSpeed4 = false;
  TrainManager::t = 0.0f;
  SplineController::staticspeed = 0.0f;
  SplineController1::staticspeed1 = 0.0f;
  GameOver::brake = false;
  passengers::levelscore = 0;
  passengers::LevelGems = 0;
  levelCompleteTrigger::ResetStationState();

  GameManager::instance = nullptr;
  GUIManager::instance = nullptr;
  SoundManager::instance = nullptr;
  GameOverTrigger::instance = nullptr;
  AutoTrainSttings::instance = nullptr;
  LevelManager::instance = nullptr;
  passengers::instance = nullptr;
  levelCompleteTrigger::instance = nullptr;
}

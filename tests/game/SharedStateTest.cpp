// The shared statics are views of one holder, so one assignment puts every one of them back.
#include <gtest/gtest.h>

#include "driving/GameOver.h"
#include "driving/SplineController.h"
#include "driving/TrainManager.h"
#include "progress/SharedState.h"
#include "station/levelCompleteTrigger.h"
#include "station/passengers.h"

namespace {

TEST(SharedState, ClassStaticsReadAndWriteTheHolderAndResetTogether) {
  // Every value written here differs from its reset value, so a static that the reset missed would
  // still show it below.
  TrainManager::Speed = 4.5f;
  TrainManager::forSpeed3 = true;
  SplineController::staticspeed = 2.0f;
  GameOver::brake = true;
  passengers::LevelGems = 50;
  levelCompleteTrigger::counter = 12;
  levelCompleteTrigger::pass[5] = true;
  // Written through the class and read through the holder: a static with storage of its own would
  // fail here. The pass flags sit one level deeper, in the holder's station part.
  EXPECT_EQ(shared.TrainManager.Speed, 4.5f);
  EXPECT_TRUE(shared.levelCompleteTrigger.station.pass[5]);

  ResetSharedState();
  EXPECT_EQ(TrainManager::Speed, 0.0f);
  EXPECT_FALSE(TrainManager::forSpeed3);
  EXPECT_EQ(SplineController::staticspeed, 0.0f);
  EXPECT_FALSE(GameOver::brake);
  EXPECT_EQ(passengers::LevelGems, 0);
  EXPECT_EQ(levelCompleteTrigger::counter, 0);
  EXPECT_FALSE(levelCompleteTrigger::pass[5]);
}

}  // namespace

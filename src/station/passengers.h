// passengers: on each passenger of a station, a trigger volume that counts the passengers as they reach
// their boarding points, stops each one that has arrived, and when the sixth has arrived schedules the
// level's end 1.5 s later, which pays the reward (1500 coins, 50 gems added to the saved totals) and
// hands over to the level-complete screen.
//
// Group boarding counts "walkAnimStop" arrivals (only in levels 1, 3 and 9) and deactivates the boarded
// passenger; the scheduled completion still runs. Staggered boarding counts "pass1" ... "pass6" in every
// level. A staggered count that reaches 12 schedules a second completion: stored balances rely on it.
#pragma once

#include <cstdint>

#include "progress/SharedState.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class passengers : public engine::Component {
 public:
  static constexpr std::int32_t kLevelCoins = 1500;
  static constexpr std::int32_t kLevelGems = 50;
  static constexpr float kCompletionDelay = 1.5f;

  static constexpr engine::Ref<passengers>& instance = shared.passengers.instance;
  static engine::Ref<passengers> Instance() { return instance; }

  static constexpr std::int32_t& levelscore = shared.passengers.levelscore;  // coins of the completed level; 0 whenever a passengers component starts
  static constexpr std::int32_t& LevelGems = shared.passengers.LevelGems;   // gems of the last completed level; never reset

  // The chosen level's row boards all six passengers together (levels 1, 3 and 9).
  static bool GroupBoarding();

  // Pays the reward and ends the level. The balances and the next level's unlock are written in this one
  // call, so they reach the disk in one write of the store.
  void levelComplete();

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  std::span<const engine::Operation> Operations() const override;

 private:
  void GroupArrival();
  void StaggeredArrival(int k);
  void ScheduleCompletion();
};

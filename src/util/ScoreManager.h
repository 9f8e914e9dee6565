// ScoreManager: a holder for a score and a formatted time, reachable as a singleton. Nothing else in the
// game uses it; the level rewards go through the passengers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class ScoreManager : public engine::Component {
 public:
  static constexpr engine::Ref<ScoreManager>& instance = shared.ScoreManager.instance;
  static engine::Ref<ScoreManager> Instance() { return instance; }

  std::int32_t score = 0;
  std::string timeString;  // the last GetTimeString result

  // `timeTkn` seconds (>= 0) as minutes and seconds: at least two minute digits, exactly two second
  // digits ("01:05", "100:00"). Stored in `timeString` and returned.
  std::string GetTimeString(int timeTkn);
  void UpdateScore();
  void SaveScore();

  void Awake() override;
  std::span<const engine::Operation> Operations() const override;
};

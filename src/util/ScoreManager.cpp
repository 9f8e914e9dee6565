/*
 * Formats seconds as clock text and registers the component as the shared instance; updating and
 * saving the score do nothing.
 */
#include "util/ScoreManager.h"

// The last component to awake replaces an earlier instance.
void ScoreManager::Awake() { instance = this; }

std::string ScoreManager::GetTimeString(int timeTkn) {
  const int minutes = timeTkn / 60;
  const int seconds = timeTkn % 60;
  const std::string separator = seconds <= 9 ? ":0" : ":";
  // Under 600 seconds the minutes have one digit and get a zero: 65 gives "0", "1", ":0" and "5",
  // so "01:05".
  timeString = (timeTkn < 600 ? "0" : "") + std::to_string(minutes) + separator + std::to_string(seconds);
  return timeString;
}

void ScoreManager::UpdateScore() {}

void ScoreManager::SaveScore() {}

std::span<const engine::Operation> ScoreManager::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&ScoreManager::UpdateScore>("UpdateScore"),
                                              engine::Op<&ScoreManager::SaveScore>("SaveScore")};
  return ops;
}

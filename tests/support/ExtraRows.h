// The game's tables with one level and one train more, for tests that show a new row reaches every
// reader without any other edit. Install() puts them in force; ResetSharedState() puts the game's back.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>

#include "progress/LevelTable.h"
#include "progress/SharedState.h"

namespace test_support::extra_rows {

inline constexpr LevelRow kLevel{11, "Extra Line", {11, 0, 0}, "M5Level1", "M3Level3", "levellocked11", "level11lock",
                                 Boarding::Staggered, 3, false};
inline constexpr TrainRow kTrain{5, "Extra", 500, Currency::Gems, "train5buy", "5", "RedTrain", "5thTrain", 5, 5};

inline constexpr auto kLevels = [] {
  std::array<LevelRow, std::size(::kLevels) + 1> rows{};
  std::ranges::copy(::kLevels, rows.begin());
  rows.back() = kLevel;
  return rows;
}();
inline constexpr auto kTrains = [] {
  std::array<TrainRow, std::size(::kTrains) + 1> rows{};
  std::ranges::copy(::kTrains, rows.begin());
  rows.back() = kTrain;
  return rows;
}();

inline void Install() {
  shared.Tables.levels = kLevels;
  shared.Tables.trains = kTrains;
}

}  // namespace test_support::extra_rows

/*
 * Looks up level and train rows in the tables `shared.Tables` points at when called, so a test's
 * own table takes effect here too. Searches go by row number and take the first match. The
 * pointers returned lead into the table itself, so they last only as long as it does.
 */
#include "progress/LevelTable.h"

#include <algorithm>

#include "progress/SharedState.h"

std::span<const LevelRow> LevelRows() { return shared.Tables.levels; }
std::span<const TrainRow> TrainRows() { return shared.Tables.trains; }
int LevelCount() { return static_cast<int>(LevelRows().size()); }
int TrainCount() { return static_cast<int>(TrainRows().size()); }

const LevelRow* FindLevel(int number) {
  const auto rows = LevelRows();
  const auto it = std::find_if(rows.begin(), rows.end(), [number](const LevelRow& r) { return r.number == number; });
  return it == rows.end() ? nullptr : &*it;
}

const TrainRow* FindTrain(int number) {
  const auto rows = TrainRows();
  const auto it = std::find_if(rows.begin(), rows.end(), [number](const TrainRow& r) { return r.number == number; });
  return it == rows.end() ? nullptr : &*it;
}

const LevelRow* FollowingLevel(const LevelRow& level) {
  const auto rows = LevelRows();
  // Matched by number and not by address, so a copy of a row works as well.
  const auto it = std::find_if(rows.begin(), rows.end(), [&level](const LevelRow& r) { return r.number == level.number; });
  return it == rows.end() || it + 1 == rows.end() ? nullptr : &*(it + 1);
}

// Level 1 has the early box order, so train 3 gets its early box 1 there; level 8 has not, and the
// same train gets box 3.
int BoxFor(int level, int train) {
  const LevelRow* l = FindLevel(level);
  const TrainRow* t = FindTrain(train);
  if (!l || !t) return 0;
  return l->earlyBoxOrder ? t->earlyBox : t->box;
}

int BoxCount() {
  int most = 0;
  for (const TrainRow& t : TrainRows()) most = std::max({most, t.earlyBox, t.box});
  return most;
}

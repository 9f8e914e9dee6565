/*
 * Refills the number and title labels from the level table only when the chosen level differs from
 * the one last shown.
 */
#include "screens/LevelTitle.h"

#include <string>

#include "progress/LevelTable.h"
#include "progress/SharedState.h"

void LevelTitle::OnEnable() {
  // Any chosen level other than -1 now counts as new.
  shown_ = -1;
  LateUpdate();
}

void LevelTitle::LateUpdate() {
  if (shared.Choice.level == shown_) return;
  shown_ = shared.Choice.level;
  const LevelRow* row = FindLevel(shown_);
  if (numberLabel) numberLabel->text = row ? "Level " + std::to_string(row->number) : std::string();
  if (titleLabel) titleLabel->text = row ? std::string(row->title) : std::string();
}

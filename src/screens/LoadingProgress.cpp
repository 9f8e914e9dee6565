/*
 * Polls the scene manager for the current load after each frame's updates and turns its progress
 * into a whole percentage for the bar and label.
 */
#include "screens/LoadingProgress.h"

#include <cmath>
#include <string>

void LoadingProgress::OnEnable() {
  load_.reset();
  Show(0.0f);
}

void LoadingProgress::LateUpdate() {
  if (auto current = engine::SceneManager::CurrentLoad()) load_ = std::move(current);
  if (load_) Show(load_->progress);
}

void LoadingProgress::Show(float progress) {
  // Rounds down: progress 0.678 shows 67%, and a width of 600 gives a fill of 402.
  const int percent = static_cast<int>(std::floor(progress * 100.0f));
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  if (fill) fill->size.x = width * static_cast<float>(percent) / 100.0f;
  if (label) label->text = std::to_string(percent) + "%";
}

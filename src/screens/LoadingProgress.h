// LoadingProgress: the loading screen's bar and percentage, following the scene load in progress. Between
// loads (the wait before a level's load starts, the frames after it is done) it keeps the last figure; each
// showing of the screen starts again from 0.
#pragma once

#include <memory>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class LoadingProgress : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> fill;  // grows from the bar's left edge
  engine::Ref<engine::Text> label;          // "40%"
  float width = 600.0f;                     // the fill's width when the load is done

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Show(float progress);

  std::shared_ptr<const engine::AsyncLoad> load_;
  int shownPercent_ = -1;
};

// LabelCaption: shows its caption only while `label` has text, so a caption such as "Next spin in" never
// stands beside an empty countdown.
#pragma once

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class LabelCaption : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::GameObject> caption;

  void LateUpdate() override;
};

// CountdownLine: shows a countdown label's time as one line after a lead-in, such as "Next spin in
// 23:05:09" from "23 : 5 : 9", so the reader sees one sentence and a clock face while the counting
// component keeps its own spaced, unpadded form. Blank while the countdown is.
#pragma once

#include <string>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class CountdownLine : public engine::Component {
 public:
  engine::Ref<engine::Text> countdown;  // written by its owner, never drawn
  engine::Ref<engine::Text> line;       // the text shown
  std::string lead = "Next spin in ";

  void LateUpdate() override;

  // `time` as fields split at ':', each trimmed of spaces, those after the first padded to two digits.
  static std::string ClockFace(const std::string& time);
};

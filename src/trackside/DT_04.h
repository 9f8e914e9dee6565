// DT_04: a blade trap; loops "blade_col1" and "blade1" from the start.
#pragma once

#include "platform/engine/Services.h"

class DT_04 : public engine::Component {
 public:
  void Start() override;
};

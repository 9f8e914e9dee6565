// DT_03: a swinging trunk; loops "trunk_col2" and "trunk2" from the start.
#pragma once

#include "platform/engine/Services.h"

class DT_03 : public engine::Component {
 public:
  void Start() override;
};

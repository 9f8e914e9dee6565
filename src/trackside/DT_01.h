// DT_01: a swinging arm trap; loops "arm" and "trunk" from the start.
#pragma once

#include "platform/engine/Services.h"

class DT_01 : public engine::Component {
 public:
  void Start() override;
};

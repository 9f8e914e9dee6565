// DT_02: a stake trap; loops "stake1a" and "stake1b" from the start.
#pragma once

#include "platform/engine/Services.h"

class DT_02 : public engine::Component {
 public:
  void Start() override;
};

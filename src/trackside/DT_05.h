// DT_05: a second blade trap; loops "blade2" from the start.
#pragma once

#include "platform/engine/Services.h"

class DT_05 : public engine::Component {
 public:
  void Start() override;
};

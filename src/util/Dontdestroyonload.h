// Dontdestroyonload: keeps its object (with the whole tree it belongs to) across scene loads.
#pragma once

#include "platform/engine/Services.h"

class Dontdestroyonload : public engine::Component {
 public:
  void Awake() override;
};

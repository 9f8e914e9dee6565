// SetRenderQueue: on activation sets the render queues of its renderer's shared materials, so every
// object that shares them is drawn in that order: the first to `queue`, then material i to `queues[i]`
// for as many entries as both have. Unset `queues` (or no renderer or material) changes nothing.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Render.h"
#include "platform/engine/Services.h"

class SetRenderQueue : public engine::Component {
 public:
  int queue = 1;
  std::optional<std::vector<int>> queues;

  void Awake() override;
};

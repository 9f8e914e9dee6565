/*
 * Writes render queue numbers into a renderer's materials once, as the object awakes.
 */
#include "util/SetRenderQueue.h"

#include <algorithm>

void SetRenderQueue::Awake() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial() || !queues) return;
  // Set before the loop, so if this material is also in materials, its entry in queues wins.
  renderer->sharedMaterial()->renderQueue = queue;
  const std::size_t n = std::min(queues->size(), renderer->materials.size());
  for (std::size_t i = 0; i < n; ++i)
    if (const auto& material = renderer->materials[i]) material->renderQueue = (*queues)[i];
}

/*
 * Copies the target's position each frame, with y multiplied by height.
 */
#include "util/SmoothFollowTarget.h"

void SmoothFollowTarget::Update() {
  if (!target) return;
  const glm::vec3 p = target->transform().position();
  transform().SetPosition({p.x, p.y * height, p.z});
}

/*
 * Turns the object's position and rotation by the same small step around Target each frame.
 */
#include "util/Rotate.h"

#include <glm/gtc/quaternion.hpp>

void Rotate::Update() {
  if (!Target) return;
  const glm::vec3 pivot = Target->transform().position();
  const glm::quat turn = glm::angleAxis(glm::radians(kDegreesPerFrame), glm::vec3(0, 1, 0));
  engine::Transform& t = transform();
  // Only the offset from the pivot is turned, so the distance to Target is kept.
  t.SetPosition(pivot + turn * (t.position() - pivot));
  t.SetRotation(turn * t.rotation());
}

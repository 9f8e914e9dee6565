#include "driving/AutoTrainMove.h"

#include <glm/geometric.hpp>

void AutoTrainMove::Start() {
  if (!target) return;
  const glm::vec3 to = target->transform().position() - transform().position();
  // Already at the target: no direction to keep, so it stays put.
  normalizeDirection = glm::length(to) > 0.0f ? glm::normalize(to) : glm::vec3(0.0f);
}

void AutoTrainMove::Update() {
  transform().Translate(normalizeDirection * speed * engine::Time::deltaTime());
}

/*
 * Schedules Up on waking; the name given to Invoke must match the one in Operations.
 */
#include "util/AAA.h"

#include "progress/SceneIndex.h"

void AAA::Awake() { Invoke("Up", 3.0f); }

void AAA::Up() { engine::SceneManager::LoadScene(kMenuScene); }

std::span<const engine::Operation> AAA::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&AAA::Up>("Up")};
  return ops;
}

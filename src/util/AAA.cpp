#include "util/AAA.h"

namespace {
constexpr int kMenuScene = 1;
}

void AAA::Awake() { Invoke("Up", 3.0f); }

void AAA::Up() { engine::SceneManager::LoadScene(kMenuScene); }

std::span<const engine::Operation> AAA::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&AAA::Up>("Up")};
  return ops;
}

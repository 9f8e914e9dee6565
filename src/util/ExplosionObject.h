// ExplosionObject: on activation plays one of `Sounds` at its position and throws `Num` pieces of
// `PieceTemplate` out from it, each with a random offset (-1.0 ... 0.9 sideways, -1.0 ... 1.9 up), the
// object's rotation, a lifetime of `LifeTimeObject` seconds, a scale of `Scale` (or, with `RandomScale`,
// a random whole number in [1, Scale)), and a random push of up to `Force` a side on each axis.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/Services.h"

class ExplosionObject : public engine::Component {
 public:
  glm::vec3 Force{0.0f};
  std::string PieceTemplate;  // empty: no pieces
  int Num = 0;
  int Scale = 20;
  std::vector<std::string> Sounds;  // clip names
  float LifeTimeObject = 2.0f;      // seconds
  bool RandomScale = false;

  void Awake() override;

 private:
  void ThrowPiece();
};

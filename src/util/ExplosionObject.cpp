#include "util/ExplosionObject.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Physics.h"

void ExplosionObject::Awake() {
  if (!Sounds.empty())
    engine::PlayClipAtPoint(Sounds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Sounds.size())))],
                            transform().position());
  if (PieceTemplate.empty()) return;
  for (int i = 0; i < Num; ++i) ThrowPiece();
}

void ExplosionObject::ThrowPiece() {
  const glm::vec3 offset(engine::Random::Range(-10, 10), engine::Random::Range(-10, 20), engine::Random::Range(-10, 10));
  engine::GameObject* piece =
      engine::Instantiate(PieceTemplate, transform().position() + offset / 10.0f, transform().rotation());
  if (!piece) return;
  engine::Destroy(*piece, LifeTimeObject);
  // [1, Scale) is empty for a Scale of 1 or less: the piece keeps its template scale.
  const int scale = !RandomScale ? Scale : Scale > 1 ? engine::Random::Range(1, Scale) : 0;
  if (scale >= 1) piece->transform().SetLocalScale(glm::vec3(static_cast<float>(scale)));
  if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
    const glm::vec3 push(engine::Random::Range(-Force.x, Force.x), engine::Random::Range(-Force.y, Force.y),
                         engine::Random::Range(-Force.z, Force.z));
    body->AddForce(push, engine::ForceMode::Force);
  }
}

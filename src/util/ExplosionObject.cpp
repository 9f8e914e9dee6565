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
  // Drawn one by one: the order of a constructor's arguments is unspecified, and a seeded run must repeat.
  const int x = engine::Random::Range(-10, 10);
  const int y = engine::Random::Range(-10, 20);
  const int z = engine::Random::Range(-10, 10);
  const glm::vec3 offset(x, y, z);
  engine::GameObject* piece =
      engine::Instantiate(PieceTemplate, transform().position() + offset / 10.0f, transform().rotation());
  if (!piece) return;
  engine::Destroy(*piece, LifeTimeObject);
  // [1, Scale) is empty for a Scale of 1 or less: the piece keeps its template scale.
  const int scale = !RandomScale ? Scale : Scale > 1 ? engine::Random::Range(1, Scale) : 0;
  if (scale >= 1) piece->transform().SetLocalScale(glm::vec3(static_cast<float>(scale)));
  if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
    const float px = engine::Random::Range(-Force.x, Force.x);
    const float py = engine::Random::Range(-Force.y, Force.y);
    const float pz = engine::Random::Range(-Force.z, Force.z);
    body->AddForce({px, py, pz}, engine::ForceMode::Force);
  }
}

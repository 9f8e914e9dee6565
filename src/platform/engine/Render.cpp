/*
 * Looks up material colours, makes costly meshes on first request and runs the clock that ends a
 * particle burst.
 */
#include "platform/engine/Render.h"

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

glm::vec4 Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

const MeshDataRef& MeshRenderer::Mesh() {
  if (!mesh && makeMesh) {
    mesh = makeMesh();
    makeMesh = nullptr;  // what it holds on to is no longer needed
  }
  return mesh;
}

RenderSettings& RenderSettings::Current() { return World::Current().renderSettings(); }

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::AfterUpdate() {
  // A looping system plays until Stop(). A burst of duration 1 with updates of 0.25 ends on the
  // fourth.
  if (!playing_ || loop) return;
  time_ += Time::deltaTime();
  if (time_ >= duration) playing_ = false;
}

}  // namespace engine

// Rendering state the frontend draws: cameras, lights, shared materials, meshes, fog and sky, particles.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;  // the enabled camera with the highest depth (then the latest) is drawn last and wins
};

class Light : public Component {
 public:
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
};

// Shared between renderers: changing it changes every renderer that uses it.
class Material {
 public:
  explicit Material(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  int renderQueue = 2000;

  // Named colour properties such as "_Tint"; an unset property reads as opaque white.
  glm::vec4 GetColor(const std::string& property) const;
  void SetColor(const std::string& property, glm::vec4 value) { colors_[property] = value; }
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }

 private:
  std::map<std::string, glm::vec4> colors_;
};
using MaterialRef = std::shared_ptr<Material>;

// A shape of its own (terrain, scenery merged into one piece): a triangle list in the object's space, a
// colour per vertex that the material's colour multiplies. Fixed once a renderer holds it; a changed shape
// is a new MeshData.
struct MeshData {
  std::vector<glm::vec3> positions;  // three a triangle
  std::vector<glm::vec3> colors;     // one a position
};
using MeshDataRef = std::shared_ptr<const MeshData>;

class MeshRenderer : public Component {
 public:
  enum class Primitive { Box, Cylinder, Sphere, Plane, Ribbon, Custom };
  Primitive primitive = Primitive::Box;
  MeshDataRef mesh;  // drawn when the primitive is Custom
  std::vector<MaterialRef> materials;
  MaterialRef sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
};

struct RenderSettings {
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  MaterialRef skybox;  // its "_Tint" colour tints the sky

  // The current world's settings, for components (which do not see the world).
  static RenderSettings& Current();
};

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // seconds a non-looping burst lasts
  bool loop = false;
  bool playOnAwake = false;
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  void Awake() override;
  void AfterUpdate() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
};

}  // namespace engine

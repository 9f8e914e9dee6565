// Rendering state the frontend draws: cameras, lights, shared materials, meshes, fog and sky, particles.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <functional>
#include <limits>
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

// A directional light is the sun (the first enabled one casts the shadows) and shines along its object's
// forward; point and spot lights are lamps and headlights, reaching `range` metres from their object, a spot
// within `spotAngle` degrees (the whole cone) of its forward. The sun's part at night is RenderSettings'.
class Light : public Component {
 public:
  enum class Type { Directional, Point, Spot };
  Type type = Type::Directional;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 40.0f;
  bool halo = true;  // a lamp's glow drawn around it where it shines at night
};

// Shared between renderers: changing it changes every renderer that uses it.
class Material {
 public:
  explicit Material(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  int renderQueue = 2000;

  // Named colour properties such as "_Tint"; an unset property reads as opaque white. "_EmissionColor" makes
  // a surface give light of its own (lit windows, lamps), unshaded and seen through the dark.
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
  // Makes `mesh` the first time Mesh() finds none: a shape that is costly to make waits for someone to
  // draw it, so a run that draws nothing never pays for it.
  std::function<MeshDataRef()> makeMesh;
  const MeshDataRef& Mesh();
  // For a big shape only the renderer reads (the ground, the props): once it has the shape on the GPU it
  // swaps `mesh` for an empty stand-in it knows by, so the vertices are held once, by the driver. A second
  // renderer would then find nothing to draw.
  bool releaseOnUpload = false;
  bool castShadows = true;  // planes and ribbons never do; the ground is a custom shape that should not
  // Drawn only while the camera is at least x and less than y metres from the shape's middle across the
  // ground (heights aside): a near and a far make of one thing split the distances between them.
  glm::vec2 drawBetween{0.0f, std::numeric_limits<float>::infinity()};
  std::vector<MaterialRef> materials;
  MaterialRef sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
};

// The scene's air and light. Day is the default; a night scene turns `sunIntensity` down (the moon), the
// ambient and sky dark, and its lamps, headlights and lit windows then carry the picture.
struct RenderSettings {
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  MaterialRef skybox;  // its "_Tint" colour tints the sky overhead; the horizon takes the fog colour
  glm::vec4 ambientLight{0.47f, 0.49f, 0.53f, 1.0f};  // light from everywhere, added to every lit surface
  float sunIntensity = 1.0f;  // scales the sun (the first directional light), 0 ... 1
  float cloudCover = 0.35f;   // share of the sky under cloud, 0 ... 1
  bool night = false;         // stars and a moon instead of the sun's disc; lamps glow

  // The current world's settings, for components (which do not see the world).
  static RenderSettings& Current();
};

// What the frontend draws for a playing system: a burst (not looping) is thrown out once, a looping one is
// a steady stream from the object's place, rising from its up axis.
class ParticleSystem : public Component {
 public:
  enum class Look { Fire, Smoke, Steam, Dust };
  Look look = Look::Fire;  // a fire burst also raises dust around it
  float duration = 1.0f;   // seconds a non-looping burst lasts, or a puff of a stream lives
  float rate = 12.0f;      // puffs a second of a stream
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

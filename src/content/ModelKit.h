// Looks built from the engine's primitives, for the levels and the menu's show area alike. Every part is a
// child object with a mesh renderer, a light or a particle system and nothing else: no collider, no tag, no
// component of the game, so the game plays the same with or without them. Each look hangs under one "Model" object, so moving a train
// marks one child dirty, not every part.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <array>
#include <map>
#include <string>

#include "platform/engine/Render.h"
#include "platform/engine/World.h"

namespace content {

// The garage's four trains, in its order.
enum class TrainShape { Steam, Diesel, Electric, HighSpeed };

struct Livery {
  glm::vec4 body, accent, roof, under;
};

class ModelKit {
 public:
  using Primitive = engine::MeshRenderer::Primitive;

  explicit ModelKit(engine::World& w) : w_(w) {}

  // Off while building what nobody will see (the layouts of the levels not being loaded): the looks below
  // are skipped, and the objects they would hang under are built as ever.
  void SetBuilding(bool on) { building_ = on; }

  // One material a colour, shared by every part painted with it; the name is the first asker's.
  engine::MaterialRef Paint(const std::string& name, glm::vec4 colour);

  // The object the parts of one look hang under.
  engine::GameObject& Root(engine::GameObject& parent, glm::vec3 at = glm::vec3(0.0f),
                           glm::quat turn = glm::quat(1, 0, 0, 0));
  // A part `size` metres across, up and along (a cylinder's axis is its local y), centred at `at`.
  engine::GameObject& Part(engine::GameObject& root, Primitive shape, glm::vec3 size, glm::vec3 at,
                           const engine::MaterialRef& paint, glm::quat turn = glm::quat(1, 0, 0, 0));

  // Rail vehicles face local +z, stand on y = 0 (the rail) and are about 10 m long.
  static TrainShape ShapeOfTrain(int train);  // the garage's train 1 ... 4
  static Livery LiveryOf(TrainShape shape);
  void Locomotive(engine::GameObject& parent, TrainShape shape, const Livery& livery);
  void Coach(engine::GameObject& parent, TrainShape shape, const Livery& livery);
  void Wagon(engine::GameObject& parent, int kind);  // a freight car: box van or tank
  // A whole train `length` metres long along local +x, as the crossing trains are laid out.
  void CrossingTrain(engine::GameObject& parent, float length);

  void Person(engine::GameObject& parent, int index);  // about 1.8 m, standing on y = 0
  void Shelter(engine::GameObject& platform);         // roof on posts, name board and bench; x along the edge
  void SignalHead(engine::GameObject& post, float low, float high);  // post from the ground and a dark plate
  void Crane(engine::GameObject& body, engine::GameObject& arm, float height, float reach);
  void Rock(engine::GameObject& parent, glm::vec3 size);
  void BufferStop(engine::GameObject& parent, glm::vec3 size);
  void Barrier(engine::GameObject& parent, glm::vec3 size);
  void SpeedBoard(engine::GameObject& zone, glm::vec3 at);
  // `hill` heaps a mound over the bore, for ground too flat to hold one.
  void TunnelMouths(engine::GameObject& root, float length, float width, float height, bool hill = true);
  // Grass over an area of the ground plane, just under the track.
  void Ground(engine::GameObject& parent, glm::vec2 min, glm::vec2 max);
  // A straight piece of track on the ground from `a` to `b` (world places), for the crossing lines.
  void StraightTrack(engine::GameObject& parent, glm::vec3 a, glm::vec3 b);

 private:
  void Axle(engine::GameObject& root, float z, float diameter, const engine::MaterialRef& paint);
  void Emitter(engine::GameObject& root, glm::vec3 at, engine::ParticleSystem::Look look);  // chimney or exhaust
  void Headlight(engine::GameObject& root, glm::vec3 at);
  void Bogie(engine::GameObject& root, float z, const Livery& livery);
  void Buffers(engine::GameObject& root, float halfLength, const engine::MaterialRef& paint);

  engine::World& w_;
  bool building_ = true;
  std::map<std::array<float, 4>, engine::MaterialRef> paints_;
};

}  // namespace content

// Draws the 3D scene from the engine's state, low-poly and flat-shaded: the winning camera (Camera.h
// rule); the sun (the first enabled directional light, shining along its object's forward) with a shadow
// map fitted round what the camera sees near it; the sky (RenderSettings: tint overhead, the fog colour at
// the horizon, sun or moon, clouds, stars at night) and fog; up to eight point and spot lights nearest the
// camera, which light their surroundings as the sun goes down (their share is 1 - sunIntensity) and glow
// at night; every mesh renderer in render-queue order, the opaque ones batched by shape and drawn
// instanced (those outside the view or beyond where the fog hides everything are left out); the track of
// every spline as a ribbon with rails and sleepers; and particles as soft billboards (Particles.h).
//
// Primitive sizes, in the object's space: Box 1 x 1 x 1; Cylinder radius 0.5, height 2 along y; Sphere
// radius 0.5; Plane 10 x 10 facing +y; Ribbon a 1 x 1 strip facing +y, or the track of the spline on its
// object; Custom the shape's own triangles (Render.h MeshData). A material's colour is its "_Color" (else "_Tint"), its light of its own "_EmissionColor"; a
// render queue of 3000 or more, or alpha below 1, is drawn blended after the opaque queues. Everything
// opaque but planes and the track casts a shadow. Back faces are culled, in the sun's view too: a
// triangle shows only on the side it is wound to face (Meshes.h), a mirrored shape still its outside.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Fwd.h"

namespace engine {
struct MeshData;
}

namespace render {

class ParticlePool;

// What a frame's fixed costs may be: the window's by default; a software renderer in the page affords a
// coarser shadow map and one layer of cloud.
struct SceneQuality {
  int shadowSize = 1024;  // texels along a side of the sun's map
  int cloudLayers = 2;    // 1 or 2 layers of noise
};

class Renderer {
 public:
  explicit Renderer(SceneQuality quality = {});  // needs a current GL context
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Into the bound framebuffer, over the whole `width` x `height` viewport. `realTime` in seconds steps the
  // particles and the clouds.
  void Draw(engine::World& world, int width, int height, double realTime);
  int drawCalls() const { return drawCalls_; }          // of the last frame's scene pass (not its shadows)
  int shadowCasters() const { return shadowCasters_; }  // drawn into the last frame's shadow map

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  // A track in pieces a few tens of units long, each with a bounding sphere, so what is behind the camera
  // or lost in the fog is not drawn; far off, a plainer make of it.
  struct TrackPiece {
    Mesh mesh, far;
    glm::vec3 center{0.0f};
    float radius = 0;
  };
  struct Track {
    std::vector<TrackPiece> pieces;
    double length = -1;  // the spline's own type: a narrower copy never compares equal
    std::uint64_t version = 0;
    bool seen = false;
  };
  struct Pool;
  // A custom shape uploaded once, kept while its owner lives.
  struct Custom {
    Mesh mesh;
    glm::vec3 center{0.0f};
    float radius = 0;
    std::weak_ptr<const engine::MeshData> owner;
  };
  const Custom& CustomOf(engine::MeshRenderer& r);
  Mesh Upload(const std::vector<float>& vertices);
  void Free(Mesh& m);
  void Free(TrackPiece& piece);
  void PointInstances(std::size_t firstFloat);
  int Uniform(unsigned program, const char* name) const;

  unsigned litPrograms_[5] = {};  // by the lights they shade (SceneShaders.h kLightCounts)
  unsigned program_ = 0, shadowProgram_ = 0, skyProgram_ = 0, puffProgram_ = 0;
  unsigned skyVao_ = 0, puffVao_ = 0, puffVbo_ = 0, instanceVbo_ = 0;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  int shadowSize_ = 1024;
  std::map<int, Mesh> primitives_;
  std::map<std::uint64_t, Track> tracks_;                     // by the spline's object id
  std::map<std::uint64_t, std::unique_ptr<Pool>> particles_;  // by the particle system's object id
  std::map<const engine::MeshData*, Custom> customs_;
  double lastTime_ = -1;
  int drawCalls_ = 0, shadowCasters_ = 0;
};

}  // namespace render

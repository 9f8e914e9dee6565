// Draws the 3D scene from the engine's state, low-poly and flat-shaded: the winning camera (Camera.h
// rule), the first directional light (it shines along its object's forward), fog and the sky tint, every
// mesh renderer in render-queue order (those outside the view or beyond where the fog hides everything are
// left out), the track of every spline as a ribbon with rails and sleepers, and
// particles: a playing system that does not loop is a burst thrown out once (an explosion), a looping one
// a steady stream of rising puffs (an emitter).
//
// Primitive sizes, in the object's space: Box 1 x 1 x 1; Cylinder radius 0.5, height 2 along y; Sphere
// radius 0.5; Plane 10 x 10 facing +y; Ribbon a 1 x 1 strip facing +y, or the track of the spline on its
// object; Custom the renderer's own triangles (Render.h MeshData). A material's colour is its "_Color" (else "_Tint"); a render queue of 3000 or more, or alpha
// below 1, is drawn blended after the opaque queues. The sky is the skybox material's "_Tint" (else
// "_Color"), paling to the horizon, where it meets the fog colour when fog is on.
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

namespace desktop {

class Renderer {
 public:
  Renderer();  // needs a current GL context
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Into the bound framebuffer, over the whole `width` x `height` viewport.
  void Draw(engine::World& world, int width, int height, double realTime);
  int drawCalls() const { return drawCalls_; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  // A track in pieces a few tens of units long, each with a bounding sphere, so what is behind the camera
  // or lost in the fog is not drawn.
  struct TrackPiece {
    Mesh mesh;
    glm::vec3 center{0.0f};
    float radius = 0;
  };
  struct Track {
    std::vector<TrackPiece> pieces;
    double length = -1;  // the spline's own type: a narrower copy never compares equal
    std::uint64_t version = 0;
    bool seen = false;
  };
  // A custom shape uploaded once, kept while its owner lives.
  struct Custom {
    Mesh mesh;
    glm::vec3 center{0.0f};
    float radius = 0;
    std::weak_ptr<const engine::MeshData> owner;
  };
  const Custom& CustomOf(const engine::MeshRenderer& r);
  Mesh Upload(const std::vector<float>& vertices);
  void Free(Mesh& m);

  unsigned program_ = 0;
  int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uFogColor_ = -1,
      uFogDensity_ = -1, uCamPos_ = -1;
  unsigned skyProgram_ = 0, skyVao_ = 0;
  int uSkyInverse_ = -1, uSky_ = -1, uHorizon_ = -1;
  std::map<int, Mesh> primitives_;
  std::map<std::uint64_t, Track> tracks_;           // by the spline's object id
  std::map<const engine::MeshData*, Custom> customs_;
  std::map<std::uint64_t, double> particleStarts_;  // by the particle system's object id
  int drawCalls_ = 0;
};

}  // namespace desktop

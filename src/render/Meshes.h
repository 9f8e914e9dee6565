// The shapes the renderer draws, as flat-shaded triangle lists: per vertex a position, a normal (one per
// face, pointing out of the shape) and a colour, nine floats. No GL here, so they can be checked alone.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/Render.h"

namespace splines {
class Spline;
}

namespace render {

inline constexpr int kFloatsPerVertex = 9;

// What the GPU holds of a vertex, 24 bytes where the nine floats are 36: the position as it is, the normal
// in 10 bits a component (GL_INT_2_10_10_10_REV, normalized), the colour as half floats (shaded ground
// runs a little above 1, which bytes would clip). Meshes are most of the window's memory, and the driver
// keeps its own copy of every buffer.
struct PackedVertex {
  float position[3];
  std::uint32_t normal;
  std::uint16_t color[4];
};
static_assert(sizeof(PackedVertex) == 24);
// Nine floats a vertex into packed ones.
std::vector<PackedVertex> Pack(const std::vector<float>& vertices);
// The normal a packed vertex carries, as the GPU reads it back.
glm::vec3 UnpackNormal(std::uint32_t normal);

// In the object's space, white, every triangle wound to face out (as CustomMesh reads a winding): Box 1 x 1 x 1; Cylinder radius 0.5, height 2 along y; Sphere radius 0.5;
// Plane 10 x 10 facing +y; Ribbon a 1 x 1 strip facing +y.
std::vector<float> PrimitiveMesh(engine::MeshRenderer::Primitive primitive);
// A custom shape as it is: each triangle's normal is cross(b - a, c - a), so a triangle faces the side
// from which its corners run a, b, c clockwise in this y-up, z-forward world.
std::vector<float> CustomMesh(const engine::MeshData& mesh);
// The track of an initialised spline between two distances along it, in world space: `ballast`-coloured
// bed 3.2 wide, sleepers every 1.2 units, two rails 1.5 apart. Pieces cut at any distances join up.
std::vector<float> TrackMesh(const splines::Spline& spline, glm::vec3 ballast, float from, float to);
// The same track as it is seen from afar, a fifth of the triangles: the bed, the sleepers' colour blended
// into its middle, and the rails' tops.
std::vector<float> FarTrackMesh(const splines::Spline& spline, glm::vec3 ballast, float from, float to);

}  // namespace render

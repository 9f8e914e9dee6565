// The shapes the renderer draws, as flat-shaded triangle lists: per vertex a position, a normal (one per
// face, pointing out of the shape) and a colour, nine floats. No GL here, so they can be checked alone.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/Render.h"

namespace splines {
class Spline;
}

namespace render {

inline constexpr int kFloatsPerVertex = 9;

// In the object's space, white: Box 1 x 1 x 1; Cylinder radius 0.5, height 2 along y; Sphere radius 0.5;
// Plane 10 x 10 facing +y; Ribbon a 1 x 1 strip facing +y.
std::vector<float> PrimitiveMesh(engine::MeshRenderer::Primitive primitive);
// A custom shape as it is: each triangle's normal is cross(b - a, c - a), so a triangle faces the side
// from which its corners run a, b, c clockwise in this y-up, z-forward world.
std::vector<float> CustomMesh(const engine::MeshData& mesh);
// The track of an initialised spline between two distances along it, in world space: `ballast`-coloured
// bed 3.2 wide, sleepers every 1.2 units, two rails 1.5 apart. Pieces cut at any distances join up.
std::vector<float> TrackMesh(const splines::Spline& spline, glm::vec3 ballast, float from, float to);

}  // namespace render

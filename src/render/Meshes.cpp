/*
 * Builds triangle lists on the CPU, then packs them for the GPU. PrimitiveMesh and the two track
 * functions gather triangles in a Builder, which works out each normal and winding from a point on
 * the inner side, so the corner order they pass does not matter. CustomMesh keeps the order it is
 * given. The track functions walk the spline through EachSlice, and Pack turns any of these
 * nine-float lists into PackedVertex records.
 */
#include "render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <utility>

#include "platform/splines/Spline.h"

namespace render {

namespace {
using glm::vec3;
using Primitive = engine::MeshRenderer::Primitive;

// Flat-shaded triangles: position, normal, colour; the normal points away from `inside`.
struct Builder {
  std::vector<float> v;
  void Tri(vec3 a, vec3 b, vec3 c, vec3 inside, vec3 color) {
    vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction to normalize, so it is dropped; callers lean on
    // this at the sphere's top and for track of no length.
    if (len < 1e-9f) return;
    n /= len;
    // The line from `inside` to the triangle's centre tells which way is out. If the normal points
    // against it, b and c are swapped along with the sign, so the winding still agrees with the
    // normal.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
      n = -n;
      std::swap(b, c);
    }
    for (const vec3& p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, color.r, color.g, color.b});
  }
  void Quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 inside, vec3 color) {
    // Split along a to c, so the four corners must run around the quad, in either direction.
    Tri(a, b, c, inside, color);
    Tri(a, c, d, inside, color);
  }
  // A box around `c` with half-axes x, y, z.
  void Box(vec3 c, vec3 x, vec3 y, vec3 z, vec3 color) {
    for (int axis = 0; axis < 3; ++axis)
      for (float s : {-1.0f, 1.0f}) {
        // n points to the face and u and w span it; the sign s gives the opposite faces, six quads
        // in all.
        const vec3 n = axis == 0 ? x : axis == 1 ? y : z;
        const vec3 u = axis == 0 ? y : axis == 1 ? z : x;
        const vec3 w = axis == 0 ? z : axis == 1 ? x : y;
        const vec3 f = c + s * n;
        Quad(f - u - w, f + u - w, f + u + w, f - u + w, c, color);
      }
  }
  // The top and the two long sides of a box whose bottom and ends one hardly sees (rails, sleepers).
  void Bar(vec3 c, vec3 x, vec3 y, vec3 z, vec3 color) {
    const vec3 top = c + y;
    Quad(top - x - z, top + x - z, top + x + z, top - x + z, c, color);
    // Three quads, six triangles, where Box makes twelve.
    for (float s : {-1.0f, 1.0f}) {
      const vec3 f = c + s * z;
      Quad(f - x - y, f + x - y, f + x + y, f - x + y, c, color);
    }
  }
};

}  // namespace

std::vector<float> PrimitiveMesh(Primitive p) {
  Builder b;
  const vec3 white(1.0f);
  switch (p) {
    case Primitive::Box:
      b.Box(vec3(0), vec3(0.5f, 0, 0), vec3(0, 0.5f, 0), vec3(0, 0, 0.5f), white);
      break;
    case Primitive::Cylinder: {
      constexpr int sides = 14;
      for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
        const vec3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        const vec3 up(0, 1, 0);
        // The axis runs from -up to up, so the height is 2; each side adds one wall quad and a
        // wedge of each cap.
        b.Quad(p0 - up, p1 - up, p1 + up, p0 + up, vec3(0), white);
        b.Tri(up, p0 + up, p1 + up, vec3(0), white);
        b.Tri(-up, p0 - up, p1 - up, vec3(0), white);
      }
      break;
    }
    case Primitive::Sphere: {
      constexpr int rings = 7, segments = 12;
      auto at = [](int r, int s) {
        const float th = 3.14159265f * r / rings, ph = 6.2831853f * s / segments;
        return vec3(0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th), 0.5f * std::sin(th) * std::sin(ph));
      };
      // At ring 0, at(r, s) and at(r, s + 1) are both the pole, so the quad's second triangle has
      // no area and Tri drops it.
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
          b.Quad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1), vec3(0), white);
      break;
    }
    case Primitive::Plane:
      // A flat shape has no inside, so a point below it stands in. These corners give a normal of
      // (0, -1, 0); seen from (0, -1, 0) the centre lies above, the dot product is -1, and Tri
      // turns the face up.
      b.Quad(vec3(-5, 0, -5), vec3(5, 0, -5), vec3(5, 0, 5), vec3(-5, 0, 5), vec3(0, -1, 0), white);
      break;
    case Primitive::Ribbon:
      b.Quad(vec3(-0.5f, 0, -0.5f), vec3(0.5f, 0, -0.5f), vec3(0.5f, 0, 0.5f), vec3(-0.5f, 0, 0.5f), vec3(0, -1, 0),
             white);
      break;
    case Primitive::Custom:  // its own triangles: CustomMesh
      break;
  }
  return b.v;
}

std::vector<float> CustomMesh(const engine::MeshData& mesh) {
  std::vector<float> v;
  // Only whole triangles with both positions and colours count: 8 positions and 7 colours give 7 /
  // 3 * 3 = 6 vertices.
  const std::size_t n = std::min(mesh.positions.size(), mesh.colors.size()) / 3 * 3;
  v.reserve(n * kFloatsPerVertex);
  for (std::size_t i = 0; i < n; i += 3) {
    const vec3 a = mesh.positions[i], b = mesh.positions[i + 1], c = mesh.positions[i + 2];
    vec3 normal = glm::cross(b - a, c - a);
    const float len = glm::length(normal);
    // Skipped triangles make the result shorter than the space reserved, so the vertex count must
    // come from its size.
    if (len < 1e-12f) continue;
    normal /= len;
    for (std::size_t k = 0; k < 3; ++k) {
      const vec3 p = mesh.positions[i + k], col = mesh.colors[i + k];
      v.insert(v.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z, col.r, col.g, col.b});
    }
  }
  return v;
}

namespace {
std::uint32_t PackSigned10(float v) {
  // Scales to -511 .. 511 and keeps the low ten bits in two's complement: -1 becomes -511, stored
  // as 0x201. The mask stops a negative value's upper bits from spilling into the next component
  // in Pack.
  const auto q = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
  return static_cast<std::uint32_t>(q) & 0x3FFu;
}
float UnpackSigned10(std::uint32_t bits) {
  bits &= 0x3FFu;
  // Bit 0x200 is the sign: 0x201 is 513, less 1024 gives -511, which reads back as -1. The extra
  // code -512 would fall just below -1, hence the max.
  const std::int32_t q = (bits & 0x200u) ? static_cast<std::int32_t>(bits) - 0x400 : static_cast<std::int32_t>(bits);
  return std::max(static_cast<float>(q) / 511.0f, -1.0f);
}
}  // namespace

std::vector<PackedVertex> Pack(const std::vector<float>& vertices) {
  // Floats left over after the last full nine are ignored.
  std::vector<PackedVertex> out(vertices.size() / kFloatsPerVertex);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float* f = vertices.data() + i * kFloatsPerVertex;
    PackedVertex& p = out[i];
    p.position[0] = f[0];
    p.position[1] = f[1];
    p.position[2] = f[2];
    // x takes the lowest ten bits, y the next, z the ones above; the top two stay 0.
    p.normal = PackSigned10(f[3]) | PackSigned10(f[4]) << 10 | PackSigned10(f[5]) << 20;
    for (int c = 0; c < 3; ++c) p.color[c] = glm::packHalf1x16(f[6 + c]);
    p.color[3] = glm::packHalf1x16(1.0f);
  }
  return out;
}

glm::vec3 UnpackNormal(std::uint32_t n) {
  return {UnpackSigned10(n), UnpackSigned10(n >> 10), UnpackSigned10(n >> 20)};
}

namespace {
// Across the line at `d`, level.
vec3 SideAt(const splines::Spline& spline, float d) {
  // For a tangent along +z this gives +x. A vertical tangent gives a zero vector, which cannot be
  // normalized, so x is used instead.
  const vec3 s = glm::cross(vec3(0, 1, 0), spline.TangentAtDistance(d));
  return glm::length(s) < 1e-4f ? vec3(1, 0, 0) : glm::normalize(s);
}
const vec3 kUp(0, 1, 0), kRail(0.62f, 0.62f, 0.66f), kSleeper(0.42f, 0.29f, 0.18f);

// A slice of the line between two distances: its ends' middles and sides.
struct Slice {
  // The sides have unit length, so the a and c of Strip are distances: -1.6 to 1.6 makes a strip
  // 3.2 wide.
  vec3 p0, p1, s0, s1;
  // A strip across the slice from `a` to `c` of the way to the side, `height` above the line, facing up.
  void Strip(Builder& b, float a, float c, float height, vec3 colour) const {
    b.Quad(p0 + a * s0 + height * kUp, p1 + a * s1 + height * kUp, p1 + c * s1 + height * kUp,
           p0 + c * s0 + height * kUp, (p0 + p1) * 0.5f - kUp, colour);
  }
};
// The line from `from` to `to` (clamped to it) in slices of about `step`.
template <typename F>
void EachSlice(const splines::Spline& spline, float& from, float& to, float step, F&& f) {
  const float length = spline.Length();
  // from and to are references, so the caller goes on with the clamped values; the sleeper loop in
  // TrackMesh relies on that.
  from = std::clamp(from, 0.0f, length);
  to = std::clamp(to, from, length);
  // Rounded up, so no slice is longer than the step: 5 units at a step of 2 make 3 slices of about
  // 1.67. An empty range still makes one slice, of no length, and Tri drops its triangles.
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / step)));
  for (int i = 0; i < steps; ++i) {
    // A slice's d1 comes from the same formula as the next one's d0, so neighbours meet without a
    // gap.
    const float d0 = from + (to - from) * i / steps, d1 = from + (to - from) * (i + 1) / steps;
    f(Slice{spline.PositionAtDistance(d0), spline.PositionAtDistance(d1), SideAt(spline, d0), SideAt(spline, d1)});
  }
}
}  // namespace

std::vector<float> TrackMesh(const splines::Spline& spline, vec3 ballast, float from, float to) {
  Builder b;
  EachSlice(spline, from, to, 2.0f, [&](const Slice& s) {
    s.Strip(b, -1.6f, 1.6f, -0.02f, ballast);
    for (float side : {-0.75f, 0.75f}) {
      const vec3 a = s.p0 + side * s.s0 + 0.17f * kUp, c = s.p1 + side * s.s1 + 0.17f * kUp;
      // Centred at 0.17 with a half-height of 0.07, the rail reaches from 0.10 to 0.24 above the
      // line.
      b.Bar((a + c) * 0.5f, (c - a) * 0.5f, 0.07f * kUp, 0.05f * glm::normalize(s.s0 + s.s1), kRail);
    }
  });
  // Sleepers every 1.2 from 0.3 along the whole line, whichever piece they fall in.
  for (float d = 0.3f + 1.2f * std::ceil(std::max(0.0f, from - 0.3f) / 1.2f); d < to; d += 1.2f) {
    const vec3 p = spline.PositionAtDistance(d), t = glm::normalize(spline.TangentAtDistance(d)), s = SideAt(spline, d);
    b.Bar(p + 0.05f * kUp, 1.2f * s, 0.06f * kUp, 0.16f * t, kSleeper);
  }
  return b.v;
}

std::vector<float> FarTrackMesh(const splines::Spline& spline, vec3 ballast, float from, float to) {
  Builder b;
  // Seen low along the line, the sleepers' fronts hide most of the ballast between them.
  const vec3 middle = glm::mix(ballast, kSleeper, 0.75f);
  // Five strips make 10 triangles per 4 units, against 28 for the bed and rails of TrackMesh plus
  // about 20 for sleepers. The middle strip ends at 1.2 to each side, as the sleepers do.
  EachSlice(spline, from, to, 4.0f, [&](const Slice& s) {
    s.Strip(b, -1.6f, -1.2f, -0.02f, ballast);
    s.Strip(b, -1.2f, 1.2f, -0.02f, middle);
    s.Strip(b, 1.2f, 1.6f, -0.02f, ballast);
    // A rail's top and the side one sees of it, as one strip.
    for (float side : {-0.75f, 0.75f}) s.Strip(b, side - 0.08f, side + 0.08f, 0.24f, kRail);
  });
  return b.v;
}

}  // namespace render

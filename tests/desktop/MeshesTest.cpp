// The shapes' geometry: faces lit and wound from outside, sizes as documented, a track that follows its spline.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

#include "render/Meshes.h"
#include "platform/engine/World.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Spline.h"

namespace {
using render::kFloatsPerVertex;
using P = engine::MeshRenderer::Primitive;

glm::vec3 At(const std::vector<float>& v, std::size_t vertex, int offset) {
  const float* f = v.data() + vertex * kFloatsPerVertex + offset;
  return {f[0], f[1], f[2]};
}

// Triangles wound against their own normal: the renderer culls them from the side they are lit on.
int WoundBackwards(const std::vector<float>& v) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < v.size() / kFloatsPerVertex; i += 3) {
    const glm::vec3 a = At(v, i, 0), b = At(v, i + 1, 0), c = At(v, i + 2, 0);
    n += glm::dot(glm::cross(b - a, c - a), At(v, i, 3)) <= 0.0f;
  }
  return n;
}

TEST(MeshesTest, ShapesHaveTheirSizeAndFacesLitAndWoundFromOutside) {
  struct Case {
    P primitive;
    glm::vec3 extent;  // half size on each axis
    bool closed;
  };
  const Case cases[] = {{P::Box, {0.5f, 0.5f, 0.5f}, true},
                        {P::Cylinder, {0.5f, 1.0f, 0.5f}, true},
                        {P::Sphere, {0.5f, 0.5f, 0.5f}, true},
                        {P::Plane, {5, 0, 5}, false},
                        {P::Ribbon, {0.5f, 0, 0.5f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.primitive));
    const auto v = render::PrimitiveMesh(c.primitive);
    ASSERT_EQ(v.size() % (3 * kFloatsPerVertex), 0u);
    EXPECT_EQ(WoundBackwards(v), 0);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < v.size() / kFloatsPerVertex; i += 3) {
      const glm::vec3 centre = (At(v, i, 0) + At(v, i + 1, 0) + At(v, i + 2, 0)) / 3.0f;
      const glm::vec3 n = At(v, i, 3);
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      if (c.closed)
        EXPECT_GT(glm::dot(n, centre), 0.0f);
      else
        EXPECT_GT(n.y, 0.99f);
      for (int k = 0; k < 3; ++k) {
        lo = glm::min(lo, At(v, i + k, 0));
        hi = glm::max(hi, At(v, i + k, 0));
      }
    }
    // Round shapes are polygons: a little short of the radius between corners.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(hi[axis], c.extent[axis], 0.03f);
      EXPECT_NEAR(lo[axis], -c.extent[axis], 0.03f);
    }
  }
}

TEST(MeshesTest, TrackLiesAlongItsSplineAndFacesUp) {
  engine::World world;
  splines::Spline* spline = nullptr;
  world.BuildNow([&](engine::World& w) {
    auto& line = w.CreateObject("Line");
    spline = &line.AddComponent<splines::Spline>();
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(50, 0, 0), glm::vec3(100, 0, 30)}) {
      auto& cp = w.CreateObject("cp", &line);
      cp.transform().SetPosition(p);
      cp.AddComponent<splines::ControlPoint>();
    }
  });
  ASSERT_TRUE(spline->EnsureInitialized());
  const float length = static_cast<float>(spline->Length());
  const auto v = render::TrackMesh(*spline, {0.4f, 0.4f, 0.3f}, 0, length);
  const auto far = render::FarTrackMesh(*spline, {0.4f, 0.4f, 0.3f}, 0, length);
  // Every vertex of either make is within the bed's half width (and a little for the sleeper ends) of the
  // line, and every triangle wound as it faces.
  for (const auto* mesh : {&v, &far}) {
    ASSERT_FALSE(mesh->empty());
    EXPECT_EQ(WoundBackwards(*mesh), 0);
    float worst = 0;
    for (std::size_t i = 0; i < mesh->size() / kFloatsPerVertex; i += 5) {
      const glm::vec3 p = At(*mesh, i, 0);
      float nearest = 1e9f;
      for (float d = 0; d <= spline->Length(); d += 0.25f)
        nearest = std::min(nearest, glm::length(glm::vec3(p.x, 0, p.z) - spline->PositionAtDistance(d)));
      worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 1.8f);
  }
  // Longer track, more of it; from afar, much less.
  EXPECT_GT(v.size() / kFloatsPerVertex, static_cast<std::size_t>(spline->Length() / 1.2f) * 36);
  EXPECT_LT(far.size() * 4, v.size());
  // Cut into pieces anywhere, the track keeps every sleeper once.
  auto sleepers = [](const std::vector<float>& mesh) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < mesh.size(); i += kFloatsPerVertex) n += std::abs(mesh[i + 6] - 0.42f) < 1e-4f;
    return n;
  };
  const std::size_t whole = sleepers(v);
  for (float cut : {0.3f, 20.5f, 40.0f, length - 0.1f})
    EXPECT_EQ(sleepers(render::TrackMesh(*spline, {0.4f, 0.4f, 0.3f}, 0, cut)) +
                  sleepers(render::TrackMesh(*spline, {0.4f, 0.4f, 0.3f}, cut, length)),
              whole)
        << "cut at " << cut;
}

// What the GPU is given: positions exact, normals within the 10-bit step, colours above 1 (lit ground)
// kept.
TEST(MeshesTest, PackedVerticesKeepPositionNormalAndColour) {
  const glm::vec3 normals[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, glm::normalize(glm::vec3(-1, 2, 3)),
                               glm::normalize(glm::vec3(0.3f, -0.001f, -0.95f))};
  const glm::vec3 colours[] = {{0, 0, 0}, {1, 1, 1}, {1.045f, 0.97f, 0.5f}, {0.42f, 0.29f, 0.18f}, {0.01f, 0.2f, 0.8f}};
  std::vector<float> v;
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 p(1234.567f * i - 2000, -3.25f * i, 0.001f * i), n = normals[i], c = colours[i];
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b});
  }
  const std::vector<render::PackedVertex> packed = render::Pack(v);
  ASSERT_EQ(packed.size(), 5u);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    SCOPED_TRACE(i);
    const render::PackedVertex& p = packed[i];
    EXPECT_EQ(glm::vec3(p.position[0], p.position[1], p.position[2]), At(v, i, 0));
    const glm::vec3 n = render::UnpackNormal(p.normal);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], normals[i][k], 1.0f / 1022);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::unpackHalf1x16(p.color[k]), colours[i][k], 1e-3f);
    EXPECT_EQ(glm::unpackHalf1x16(p.color[3]), 1.0f);
  }
}

}  // namespace

// Where the looks sit against the drawn track: the rails' tops stand 0.24 above the line a vehicle
// follows and its bed lies at -0.02 (desktop/Meshes.cpp draws them so).
#include "content/ModelKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <glm/geometric.hpp>

#include "platform/engine/World.h"
#include "progress/SharedState.h"

namespace {
using content::ModelKit;
using content::TrainShape;
using engine::MeshRenderer;

constexpr float kRailTop = 0.24f, kBedTop = -0.02f;

// The lowest and highest world y of every part under `root`, exactly for each shape.
struct Span {
  float low = 1e9f, high = -1e9f;
};
Span SpanOf(engine::GameObject& root) {
  using P = MeshRenderer::Primitive;
  Span s;
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    const glm::mat4& m = r->transform().localToWorld();
    const float x = m[0].y, y = m[1].y, z = m[2].y;
    float reach = 0;  // half the part's height in the world
    switch (r->primitive) {
      case P::Cylinder: reach = std::abs(y) + 0.5f * std::sqrt(x * x + z * z); break;
      case P::Sphere: reach = 0.5f * std::sqrt(x * x + y * y + z * z); break;
      case P::Plane: reach = 5.0f * (std::abs(x) + std::abs(z)); break;
      default: reach = 0.5f * (std::abs(x) + std::abs(y) + std::abs(z)); break;
    }
    s.low = std::min(s.low, m[3].y - reach);
    s.high = std::max(s.high, m[3].y + reach);
  }
  return s;
}

class ModelKitTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }
  engine::World world;
};

// Wheels run on the rail tops: no part of any engine, coach or wagon sinks into the rails.
TEST_F(ModelKitTest, EveryRailVehicleStandsOnTheRailTops) {
  std::vector<engine::GameObject*> vehicles;
  world.BuildNow([&](engine::World& w) {
    ModelKit kit(w);
    auto add = [&](const char* name) -> engine::GameObject& { return *vehicles.emplace_back(&w.CreateObject(name)); };
    for (TrainShape shape : {TrainShape::Steam, TrainShape::Diesel, TrainShape::Electric, TrainShape::HighSpeed}) {
      kit.Locomotive(add("Locomotive"), shape, ModelKit::LiveryOf(shape));
      kit.Coach(add("Coach"), shape, ModelKit::LiveryOf(shape));
    }
    for (int kind = 1; kind <= 2; ++kind) kit.Wagon(add("Wagon"), kind);
  });
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    SCOPED_TRACE(vehicles[i]->name() + " " + std::to_string(i));
    EXPECT_GE(SpanOf(*vehicles[i]).low, kRailTop - 1e-3f);
  }
}

// Where a crossing line meets the main line, the main line's bed and rails are the ones on top.
TEST_F(ModelKitTest, ACrossingLineLiesUnderTheMainLine) {
  world.BuildNow([](engine::World& w) {
    ModelKit kit(w);
    kit.StraightTrack(w.CreateObject("Crossing"), {-20, 0, 0}, {20, 0, 0});
  });
  engine::GameObject* crossing = world.Find("Crossing");
  ASSERT_NE(crossing, nullptr);
  const Span s = SpanOf(*crossing);
  EXPECT_LT(s.high, kRailTop - 0.02f);
  float bed = -1e9f;  // the crossing's bed: its widest part
  for (MeshRenderer* r : crossing->GetComponentsInChildren<MeshRenderer>(true))
    if (glm::length(glm::vec3(r->transform().localToWorld()[0])) > 3.0f) {
      const glm::mat4& m = r->transform().localToWorld();
      bed = std::max(bed, m[3].y + 0.5f * glm::length(glm::vec3(m[1])));
    }
  EXPECT_LT(bed, kBedTop - 0.01f);
}

}  // namespace

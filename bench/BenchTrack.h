// Track and train builders shared by the driving benchmarks: closed loops, so a train runs for as long as
// a benchmark likes without reaching an end.
#pragma once

#include <cmath>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Spline.h"
#include "platform/splines/SplineFollower.h"

namespace bench_track {

// The oval below, along the world axes, from the origin.
inline std::vector<glm::vec3> OvalOnAxes(float straight, float radius) {
  std::vector<glm::vec3> out;
  const int pieces = static_cast<int>(straight / 100.0f);
  for (int i = 0; i < pieces; ++i) out.push_back(glm::vec3(straight * i / pieces, 0, 0));
  for (int a = 0; a < 12; ++a) {
    const float t = -1.5707963f + 3.1415927f * a / 12;
    out.push_back(glm::vec3(straight + radius * std::cos(t), 0, radius + radius * std::sin(t)));
  }
  for (int i = 0; i < pieces; ++i) out.push_back(glm::vec3(straight * (pieces - i) / pieces, 0, 2 * radius));
  for (int a = 0; a < 12; ++a) {
    const float t = 1.5707963f + 3.1415927f * a / 12;
    out.push_back(glm::vec3(radius * std::cos(t), 0, radius + radius * std::sin(t)));
  }
  out.push_back(glm::vec3(0.0f));
  return out;
}

// An oval: two straights of `straight` world units joined by half circles of `radius`, starting and ending
// at `origin` (points every 100 m on the straights, every 15 degrees on the bends). 1500 / 150 is 3.9 km.
// It is turned off the world axes, as laid track is, so no two table tangents come out exactly equal.
inline std::vector<glm::vec3> Oval(glm::vec3 origin, float straight = 1500.0f, float radius = 150.0f) {
  std::vector<glm::vec3> out = OvalOnAxes(straight, radius);
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  for (glm::vec3& p : out) p = origin + glm::vec3(c * p.x - s * p.z, p.y, s * p.x + c * p.z);
  return out;
}

inline splines::Spline& MakeSpline(engine::World& w, const std::string& name, const std::vector<glm::vec3>& points,
                                   engine::GameObject* parent = nullptr) {
  engine::GameObject& root = w.CreateObject(name, parent);
  auto& spline = root.AddComponent<splines::Spline>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject& cp = w.CreateObject(name + "_cp" + std::to_string(i), &root);
    cp.transform().SetPosition(points[i]);
    cp.AddComponent<splines::ControlPoint>();
  }
  return spline;
}

// `count` cars of a train below `train`, 11 apart from `front` backwards, three looping physics-step
// followers each (body, front axle 4 ahead, back axle 4 behind).
template <class Car, class Follower>
std::vector<Car*> MakeCars(engine::World& w, engine::GameObject& train, int count, float front) {
  std::vector<Car*> cars;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& obj = w.CreateObject("car" + std::to_string(i), &train);
    auto& car = obj.AddComponent<Car>();
    const float body = front - 11.0f * static_cast<float>(i);
    const float offsets[3] = {0.0f, 4.0f, -4.0f};
    int k = 0;
    for (auto* field : {&car.Waggon, &car.FrontAxis, &car.BackAxis}) {
      auto& f = w.CreateObject(obj.name() + "_f" + std::to_string(k), &obj).AddComponent<Follower>();
      f.SetUpdateIn(splines::UpdateIn::PhysicsStep);
      f.clamp = splines::Clamp::Loop;
      f.SetPosition(body + offsets[k++]);
      *field = &f;
    }
    cars.push_back(&car);
  }
  return cars;
}

}  // namespace bench_track

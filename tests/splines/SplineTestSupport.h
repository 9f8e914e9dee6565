// Small track scenes for the spline tests.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Spline.h"

namespace splines_test {

// A spline object named `name` with one child control point per position, named "<name>.<index>".
inline splines::Spline& MakeSpline(engine::World& w, const std::string& name, const std::vector<glm::vec3>& points,
                                   engine::GameObject* parent = nullptr) {
  engine::GameObject& obj = w.CreateObject(name, parent);
  auto& spline = obj.AddComponent<splines::Spline>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    engine::GameObject& child = w.CreateObject(name + "." + std::to_string(i), &obj);
    child.transform().SetPosition(points[i]);
    child.AddComponent<splines::ControlPoint>();
  }
  return spline;
}

inline std::string NameOf(const splines::ControlPoint* p) { return p ? p->gameObject().name() : "(none)"; }

}  // namespace splines_test

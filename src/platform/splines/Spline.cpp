/*
 * Turns the child control points of an object into a curve and answers position, tangent and
 * distance queries by forwarding them to it. Initialize() gathers the points, numbers them and
 * obtains the curve; the queries go through curve(), which asserts that this has succeeded.
 * Reaches() walks from spline to spline over the links held by their control points, initialising
 * them as it goes.
 */
#include "platform/splines/Spline.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "platform/engine/Assert.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Services.h"
#include "platform/splines/ControlPoint.h"

namespace splines {

void Spline::Start() {
  if (!attempted_) Initialize();
}

namespace {
std::uint64_t lastVersion = 0;
}

void Spline::Initialize() {
  attempted_ = true;
  // Taken even when the attempt fails below, so a place cached on the old curve no longer matches.
  // Counting starts at 1, leaving 0 for splines that never tried.
  version_ = ++lastVersion;
  std::vector<engine::Ref<ControlPoint>> found;
  std::vector<glm::vec3> positions;
  for (engine::Transform* child : transform().children()) {
    auto* point = child->gameObject().GetComponent<ControlPoint>();
    if (!point) continue;
    const glm::vec3 at = child->position();
    // Measured from the last point kept, not the last one merged: at x = 0, 0.0008 and 0.0016 the
    // second is merged, but the third stays.
    if (!positions.empty() && glm::length(at - positions.back()) <= kMergeDistance) {
      engine::Debug::Log("Spline '" + gameObject().name() + "': control point '" + child->gameObject().name() +
                  "' coincides with '" + found.back()->gameObject().name() + "'; merged into it");
      if (point->spline_ == this) {
        point->spline_ = nullptr;
        point->index_ = -1;
      }
      continue;
    }
    found.emplace_back(point);
    positions.push_back(at);
  }
  // Points this spline numbered before but no longer owns forget it.
  for (const auto& old : points_)
    if (ControlPoint* p = old.get(); p && p->spline_ == this) {
      p->spline_ = nullptr;
      p->index_ = -1;
    }
  // The old list must be cleared of its marks before this replaces it; points found again get
  // theirs back below.
  points_ = std::move(found);
  for (int i = 0; i < controlPointCount(); ++i) {
    points_[i]->spline_ = this;
    points_[i]->index_ = i;
  }
  // A lone point stays in points_ and numbered, so controlPointCount() can be 1 without a curve.
  if (positions.size() < 2) {
    initialized_ = false;
    curve_.reset();
    engine::Debug::Log("Spline '" + gameObject().name() + "': needs at least 2 control points, has " +
                std::to_string(positions.size()) + "; it stays uninitialised");
    return;
  }
  curve_ = Curve::Shared(positions, samplesPerSegment);
  initialized_ = true;
}

bool Spline::Reaches(Spline& other) {
  if (&other == this) return true;
  std::vector<Spline*> seen{this};
  // `seen` is both queue and visited list: it grows during the loop, and since no spline enters
  // twice, circular track still ends the walk.
  for (std::size_t next = 0; next < seen.size(); ++next) {
    Spline& s = *seen[next];
    if (!s.EnsureInitialized()) continue;
    auto visit = [&](const ControlPoint* p) {
      Spline* t = p ? p->spline() : nullptr;
      if (t && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    };
    for (const auto& ref : s.points_) {
      const ControlPoint* point = ref.get();
      if (!point) continue;
      if (const Connection* c = point->connection())
        for (const ControlPoint* p : c->Others(*point)) visit(p);
      visit(point->followUp());
    }
    // Tested on discovery, so `other` counts as reached even if it cannot be initialised itself.
    if (std::find(seen.begin(), seen.end(), &other) != seen.end()) return true;
  }
  return false;
}

ControlPoint* Spline::controlPoint(int index) const {
  SA_ASSERT(index >= 0 && index < controlPointCount(), "control point index out of range");
  return points_[index].get();
}

double Spline::DistanceOfControlPoint(int index) const { return curve().DistanceOfPoint(index); }
double Spline::FractionOfControlPoint(int index) const { return curve().FractionOfPoint(index); }

glm::vec3 Spline::PositionAtDistance(double distance, bool useCache) const {
  return curve().PositionAtDistance(distance, useCache);
}
glm::vec3 Spline::TangentAtDistance(double distance, bool useCache) const {
  return curve().TangentAtDistance(distance, useCache);
}
glm::vec3 Spline::PositionAtFraction(double fraction, bool useCache) const {
  return curve().PositionAtFraction(fraction, useCache);
}
glm::vec3 Spline::TangentAtFraction(double fraction, bool useCache) const {
  return curve().TangentAtFraction(fraction, useCache);
}
double Spline::FractionAtDistance(double distance, bool useCache) const {
  return curve().FractionAtDistance(distance, useCache);
}
double Spline::DistanceAtFraction(double fraction, bool useCache) const {
  return curve().DistanceAtFraction(fraction, useCache);
}
// Lets a follower turn world units into fractions: at a rate of 200, a step of 5 is 0.025.
double Spline::RateAtFraction(double fraction, bool useCache) const { return curve().RateAtFraction(fraction, useCache); }

}  // namespace splines

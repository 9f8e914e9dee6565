/*
 * Links control points that share a connection and answers where a point lies on its spline and
 * which way to leave it. A point holds its connection by shared_ptr while the connection lists its
 * members; Add and Remove update both sides together. Distances and fractions come from the
 * spline, which is initialised first so that index_ is set.
 */
#include "platform/splines/ControlPoint.h"

#include <algorithm>

#include "platform/engine/Assert.h"
#include "platform/splines/Spline.h"

namespace splines {

// Returns 1 or -1. An explicit heading wins; Auto turns inward at either end and otherwise keeps
// the current direction, so -3 gives -1 and 0 gives 1. The start is tested first, so a spline's
// only point gives 1.
int ResolveHeading(const ControlPoint& target, Heading heading, int currentDirection) {
  switch (heading) {
    case Heading::Forward:
      return 1;
    case Heading::Backward:
      return -1;
    case Heading::Auto:
      break;
  }
  if (target.isStart()) return 1;
  if (target.isEnd()) return -1;
  return currentDirection < 0 ? -1 : 1;
}

// ---- Connection ----

std::shared_ptr<Connection> Connection::Create() { return std::make_shared<Connection>(Token{}); }

std::shared_ptr<Connection> Connection::Join(std::initializer_list<ControlPoint*> points) {
  auto connection = Create();
  for (ControlPoint* p : points) {
    SA_ASSERT(p != nullptr, "Connection::Join got a null control point");
    connection->Add(*p);
  }
  return connection;
}

void Connection::Add(ControlPoint& point) {
  if (point.connection_.get() == this) return;
  // Keep the old connection alive while the point leaves it: the point may hold its last reference.
  const std::shared_ptr<Connection> previous = point.connection_;
  // A point belongs to one connection at a time, so it leaves the old one before connection_ is
  // overwritten below.
  if (previous) previous->Remove(point);
  members_.emplace_back(point);
  point.connection_ = shared_from_this();
}

void Connection::Remove(ControlPoint& point) {
  // Also sweeps out members whose reference has become null.
  std::erase_if(members_, [&](const engine::Ref<ControlPoint>& m) { return m.get() == &point || !m; });
  if (point.connection_.get() == this) point.connection_.reset();
}

bool Connection::Contains(const ControlPoint& point) const {
  return std::any_of(members_.begin(), members_.end(),
                     [&](const engine::Ref<ControlPoint>& m) { return m.get() == &point; });
}

std::vector<ControlPoint*> Connection::points() const {
  std::vector<ControlPoint*> out;
  for (const auto& m : members_)
    if (ControlPoint* p = m.get()) out.push_back(p);
  return out;
}

std::vector<ControlPoint*> Connection::Others(const ControlPoint& point) const {
  std::vector<ControlPoint*> out;
  for (const auto& m : members_)
    if (ControlPoint* p = m.get(); p && p != &point) out.push_back(p);
  return out;
}

// ---- ControlPoint ----

void ControlPoint::OnDestroy() {
  if (const std::shared_ptr<Connection> c = connection_) c->Remove(*this);
}

bool ControlPoint::isStart() const { return spline_ && index_ == 0; }

// The index_ >= 0 test matters for an unnumbered point: on a spline with no points, -1 would equal
// 0 - 1.
bool ControlPoint::isEnd() const { return spline_ && index_ >= 0 && index_ == spline_->controlPointCount() - 1; }

Spline* ControlPoint::spline() const {
  if (Spline* s = spline_.get()) return s;
  const engine::GameObject* parent = gameObject().parent();
  return parent ? parent->GetComponent<Spline>() : nullptr;
}

// Numbers this point by initialising its spline if that has not happened yet.
static Spline& InitialisedSpline(const ControlPoint& point) {
  Spline* s = point.spline();
  SA_ASSERT(s != nullptr, "control point is not on a spline (its parent object has no Spline)");
  SA_ASSERT(s->EnsureInitialized(), "control point's spline could not be initialised");
  SA_ASSERT(point.index() >= 0, "control point is not one of its spline's points");
  return *s;
}

// index_ is read after InitialisedSpline returns, because C++17 evaluates the object before the
// call's arguments.
double ControlPoint::distance() const { return InitialisedSpline(*this).DistanceOfControlPoint(index_); }

double ControlPoint::fraction() const { return InitialisedSpline(*this).FractionOfControlPoint(index_); }

std::vector<ControlPoint*> ControlPoint::ConnectedPoints() const {
  return connection_ ? connection_->Others(*this) : std::vector<ControlPoint*>{};
}

void ControlPoint::SetFollowUp(ControlPoint* target, Heading heading) {
  followUp_ = target;
  followUpHeading_ = heading;
}

}  // namespace splines

// ControlPoint: one point of a track spline, plus what the track knows about that spot.
//
// A control point is a component on a child object of the Spline's object; the spline uses its children's
// control points in child order. Besides its place on the curve, a point can
//   - belong to a Connection, which joins points of several splines (a junction, a crossing);
//   - name a follow-up point and heading: where a follower goes on when it runs off this end point;
//   - carry metadata components on its object, found by type without creating them.
// Spline, index and distance are only known after the owning spline has been initialised.
//
// Lifetimes: pointers returned here are owned by the world. Follow-ups and connection members are held as
// engine::Refs, so a destroyed point simply disappears from them.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace splines {

class ControlPoint;
class Spline;

// Which way a follower travels after moving onto a control point, along the target's spline.
enum class Heading {
  Auto,      // start point -> Forward, end point -> Backward (away from the end), otherwise keep going as before
  Forward,   // towards increasing distance
  Backward,  // towards decreasing distance
};

// +1 or -1 for a follower arriving on `target` with `heading`, moving `currentDirection` (+1/-1) before.
int ResolveHeading(const ControlPoint& target, Heading heading, int currentDirection);

// Joins control points of several splines. Shared by its members (each holds a shared_ptr); create with
// Create(). A point belongs to at most one connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  static std::shared_ptr<Connection> Create();
  // Creates a connection holding `points`, in that order (each leaves its previous connection).
  static std::shared_ptr<Connection> Join(std::initializer_list<ControlPoint*> points);

  // Appends `point` (leaving its previous connection); a member already here keeps its place.
  void Add(ControlPoint& point);
  void Remove(ControlPoint& point);
  bool Contains(const ControlPoint& point) const;

  // Live members in the order they joined.
  std::vector<ControlPoint*> points() const;
  // Live members other than `point`, in the order they joined.
  std::vector<ControlPoint*> Others(const ControlPoint& point) const;

 private:
  struct Token {};

 public:
  explicit Connection(Token) {}

 private:
  std::vector<engine::Ref<ControlPoint>> members_;
};

class ControlPoint : public engine::Component {
 public:
  void OnDestroy() override;

  // The spline that numbered this point; before that, the Spline on the parent object (or nullptr).
  Spline* spline() const;
  // Position in the spline's list, or -1 before the spline has initialised.
  int index() const { return index_; }
  bool isStart() const;
  bool isEnd() const;
  // World units from the spline's start; initialises the spline if needed (asserts it has a spline).
  double distance() const;
  // Curve fraction of this point: index / (count - 1).
  double fraction() const;
  // World position of the object (live, not the copy the spline was built from).
  glm::vec3 position() const { return gameObject().transform().position(); }

  // ---- connection ----
  Connection* connection() const { return connection_.get(); }
  const std::shared_ptr<Connection>& sharedConnection() const { return connection_; }
  // Other members of this point's connection, in joining order; empty without a connection.
  std::vector<ControlPoint*> ConnectedPoints() const;

  // ---- follow-up ----
  // Where a follower continues after running off this point (meant for end points); nullptr clears it.
  void SetFollowUp(ControlPoint* target, Heading heading = Heading::Auto);
  ControlPoint* followUp() const { return followUp_.get(); }
  Heading followUpHeading() const { return followUpHeading_; }

  // ---- metadata ----
  // A component of type T on this point's object, or nullptr. Never creates one.
  template <class T>
  T* GetMetadata() const {
    return gameObject().GetComponent<T>();
  }

 private:
  friend class Spline;
  friend class Connection;

  engine::Ref<Spline> spline_;
  int index_ = -1;
  std::shared_ptr<Connection> connection_;
  engine::Ref<ControlPoint> followUp_;
  Heading followUpHeading_ = Heading::Auto;
};

}  // namespace splines

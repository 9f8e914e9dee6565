// ChaseCamera: a gameplay camera that rides with the player's locomotive without being fixed to it.
//
// Every late frame it works out where it wants to be from the locomotive's place on the track: a point
// `behind` metres back along the line the locomotive has actually driven over (so it rides curves and
// junctions instead of swinging out with the heading), raised by `height` and moved `side` metres to the
// right of the line there; and it looks at a point `lookAhead` metres ahead along the route the train will
// take (junctions as they are set now, follow-ups at track ends), `lookHeight` above the rail. A negative
// `behind` measures the anchor forward along the route instead.
//
// Both points are kept as offsets from the locomotive and eased towards their wanted values by a critically
// damped spring in game time, integrated exactly per frame, so a thrown junction, a tunnel or a crash
// swings the view over a fraction of a second whatever the frame rate, while at a steady speed the
// camera keeps its distance without lag.
//
// Under cover (near or inside one of `tunnels`) the camera takes `coveredView`: close behind the
// locomotive and low, above the cars but below the tunnel roof. When a crash trigger starts its half-second countdown the camera rises and
// turns onto the crash, so the explosion is in the picture until the game-over panel comes; the chosen
// gameplay camera then also draws over a station camera.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Fwd.h"
#include "platform/engine/Services.h"
#include "platform/splines/SplineFollower.h"

namespace content {

class ChaseCamera : public engine::Component {
 public:
  // Metres; see above.
  struct View {
    float behind = 20.0f;
    float height = 13.0f;
    float side = 0.0f;
    float lookAhead = 50.0f;
    float lookHeight = 0.0f;
  };
  // A bore on the line, from mouth to mouth, `width` across.
  struct Tunnel {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float width = 16.0f;
  };

  engine::Ref<splines::SplineFollower> Target;  // the locomotive's body follower
  View view;
  // Between the car roofs (4.5 m) and a bore's roof (8.4 m).
  View coveredView{12.0f, 6.8f, 0.0f, 30.0f, 1.0f};
  std::vector<Tunnel> tunnels;
  float smoothTime = 0.35f;     // seconds for the spring to take most of a change (game time)
  float tunnelApproach = 18.0f;  // metres before a mouth at which the covered view is taken
  float crashRise = 6.0f;        // metres the camera climbs to look over the train at a crash
  // Another view of the same train that looks for the crash earlier in the frame; this one then takes its
  // answer instead of looking again. Null: this view looks itself.
  engine::Ref<ChaseCamera> crashWatch;

  void Start() override;
  void LateUpdate() override;

  // The world point `metres` along the route from where `follower` stands, in its direction of travel:
  // junctions are taken as they are set now, a track end goes on to its follow-up; past a plain end the
  // line is carried on straight.
  static glm::vec3 AlongRoute(const splines::SplineFollower& follower, float metres);
  // The same, starting its lookup on the curve at `hint` and leaving the place found there.
  static glm::vec3 AlongRoute(const splines::SplineFollower& follower, float metres, int& hint);

  bool underCover() const { return covered_; }
  bool showingCrash() const { return crash_; }

 private:
  struct Spring {
    glm::vec3 x{0.0f}, v{0.0f};
    void Step(const glm::vec3& target, float omega, float dt);
  };

  // The place `metres` back along the driven line from `from` (the newest end of the trail), and the
  // line's direction of travel there.
  glm::vec3 Behind(const glm::vec3& from, float metres, glm::vec3* direction) const;
  void Record(const glm::vec3& at);
  void SeedTrail();
  bool NearTunnel(const glm::vec3& at) const;
  void WatchForCrash();
  void SeeCrash(const glm::vec3& at);
  // The wanted offsets from the locomotive, of the camera and of the point it looks at.
  void Wanted(glm::vec3& eye, glm::vec3& look);
  void Place(const glm::vec3& loco);

  // A past place of the locomotive, with the step from the place before it (length 0 for the oldest).
  struct Mark {
    glm::vec3 at{0.0f};
    float length = 0.0f;
    glm::vec3 heading{0.0f};  // that step's unit direction of travel
  };
  void Push(const glm::vec3& at);

  // Oldest first from `oldest_`: a vector dropped from the front in batches walks faster than a deque.
  std::vector<Mark> trail_;
  std::size_t oldest_ = 0;
  double trailLength_ = 0.0;  // the sum of the steps
  engine::Ref<engine::Camera> camera_;  // looked up once: the component search is dearer than the rest of a frame
  int hints_[3] = {-1, -1, -1};  // the curve table places of the forward anchor, its direction and the look point
  Spring eye_, look_;
  bool started_ = false;
  bool covered_ = false;
  bool idle_ = false;  // its camera was off last frame
  bool crash_ = false;
  glm::vec3 crashAt_{0.0f};
  std::uint64_t watchedFrame_ = ~std::uint64_t{0};  // the frame count at the last look for a crash
};

}  // namespace content

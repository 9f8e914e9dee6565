// RouteReadout: the HUD lines that tell the player what is coming: "Station 420 m" and, while a junction
// lies ahead on the route, "Junction 180 m · lever: left". Distances run along the route from the front
// car's body, as the station stop is where that body halts; they are whole metres below 100 m and steps
// of 10 m above, so the line does not flicker while the train runs.
//
// The route comes from the level's data, laid in by the scene builder: the tracks in driving order with
// where the route joins and leaves each, the station stop and the junction points on the way.
#pragma once

#include <string>
#include <vector>

#include "driving/MDJunctionControl.h"
#include "driving/SplineController.h"
#include "platform/engine/Services.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"

class RouteReadout : public engine::Component {
 public:
  // One track of the route: joined at `entry`, left at `exit` (world units along the track), `offset`
  // route metres before it.
  struct Leg {
    engine::Ref<splines::Spline> track;
    float entry = 0.0f, exit = 0.0f, offset = 0.0f;
  };
  struct Junction {
    float at = 0.0f;                      // route metres of the junction point
    engine::Ref<MDJunctionControl> lever;
    std::string thrownSide;               // where a thrown junction sends the train: "left" or "right"
    bool routeTakesBranch = false;        // the route goes on along the branch
  };

  engine::Ref<engine::Text> stationLabel;
  engine::Ref<engine::Text> junctionLabel;  // its object is hidden while no junction lies ahead
  std::vector<Leg> legs;
  std::vector<Junction> junctions;  // in route order
  float stationAt = 0.0f;           // route metres of the station stop
  glm::vec4 setForRoute{1.0f};               // the junction line while the lever sends the train the route's way
  glm::vec4 setOffRoute{1.0f, 0.75f, 0.2f, 1.0f};  // and while it does not

  void LateUpdate() override;

  // "420 m": none below 0, whole metres below 100, then 10 m steps.
  static std::string DistanceText(float metres);
  // The junction line for a lever set (thrown) or not.
  static std::string JunctionText(float metres, bool thrown, const std::string& thrownSide);

 private:
  // The front car's body of the train in play, found again when the one held goes or is put away.
  SplineController* Front();

  engine::Ref<SplineController> front_;
  std::size_t leg_ = 0;
  std::string shownStation_, shownJunction_;
  // What the texts shown were made from (-1 and kNone: nothing yet).
  long stationMetres_ = -1, junctionMetres_ = -1;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t junctionShown_ = kNone;  // index in `junctions`
  bool junctionThrown_ = false;
};

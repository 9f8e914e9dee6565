/*
 * Puts the station line, the junction line and the title card on screen, and works out from a
 * level's route what the two lines have to report. BuildRouteLines makes both lines and hands back
 * a RouteReadout; LayRoute later fills that readout, once the track objects stand under the
 * layout. Legs, station and junctions share one scale, the distance travelled along the route from
 * the start of its first track. LayRoute uses tracks, curves and connection points without
 * checking them, so it relies on a level that ReadLevel accepted. The title card depends on
 * neither of the other two.
 */
#include "content/HudLines.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "content/GameplayScene.h"
#include "driving/MDJunctionControl.h"
#include "driving/RouteReadout.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"
#include "screens/LevelTitle.h"
#include "screens/TitleCard.h"

namespace content {

namespace {
using engine::GameObject;

constexpr glm::vec4 kLineBack{0.03f, 0.05f, 0.10f, 0.62f};

// The anchor is the middle of the parent's top edge, so a negative y hangs the line below it. A
// corner radius of half the height rounds the ends fully, and the backing takes no raycasts, so
// the line does not block pointer input.
GameObject& Line(engine::World& w, const char* name, GameObject& parent, glm::vec2 position, glm::vec2 size, int fontSize) {
  GameObject& o = w.CreateObject(name, &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchor = {0.5f, 1.0f};
  rt.position = position;
  rt.size = size;
  auto& back = o.AddComponent<engine::Image>();
  back.color = kLineBack;
  back.cornerRadius = size.y * 0.5f;
  back.raycastTarget = false;
  o.AddComponent<engine::Text>().fontSize = fontSize;
  return o;
}

// Null when the layout holds no object of that name or the object has no Spline, so a leg in the
// readout can carry a null track.
splines::Spline* TrackUnder(GameObject& layout, const std::string& id) {
  engine::Transform* t = layout.transform().Find(TrackObjectName(id));
  return t ? t->gameObject().GetComponent<splines::Spline>() : nullptr;
}
}  // namespace

RouteReadout& BuildRouteLines(engine::World& w, GameObject& hud) {
  GameObject& station = Line(w, kStationLineName, hud, {0, -98}, {320, 46}, 26);
  GameObject& junction = Line(w, kJunctionLineName, hud, {0, -150}, {440, 46}, 24);
  // Hidden at first because no junction is known until a route is laid. The readout sits on the
  // station line, so hiding this one leaves the readout's own object active.
  junction.SetActive(false);
  auto& readout = station.AddComponent<RouteReadout>();
  readout.stationLabel = station.GetComponent<engine::Text>();
  readout.junctionLabel = junction.GetComponent<engine::Text>();
  return readout;
}

void LayRoute(RouteReadout& readout, GameObject& layout, const LevelData& level) {
  const std::vector<RouteLeg> legs = RouteLegs(level);
  // Emptying both lists first lets the same readout be laid again for another level without
  // keeping old entries.
  readout.legs.clear();
  readout.junctions.clear();
  for (const RouteLeg& leg : legs) readout.legs.push_back({TrackUnder(layout, leg.track), leg.entry, leg.exit, leg.offset});
  readout.stationAt = RouteDistance(legs, level.station.stop.track, level.station.stop.at).value_or(0.0f);

  constexpr glm::vec3 kUp{0, 1, 0};
  for (const ConnectionData& c : level.connections) {
    if (!c.junction) continue;
    const Track& main = *level.FindTrack(c.points[0].track);
    const Track& branch = *level.FindTrack(c.points[1].track);
    // The connection names a control point by index; this turns it into a distance along the main
    // curve, the unit RouteDistance expects.
    const float point = static_cast<float>(main.curve->DistanceOfPoint(c.points[0].point));
    const std::optional<float> at = RouteDistance(legs, main.id, point);
    // A junction outside the stretch of track the train covers gets no entry.
    if (!at) continue;
    // Which way the train runs along the main track there, and so which hand the branch leaves on: the
    // world is left-handed, +z ahead of +x.
    std::size_t leg = 0;
    // Finds the leg that RouteDistance matched, with the same 1e-3 slack. The offset test matters
    // when a route visits one track twice: the name alone would stop at the first visit.
    while (leg + 1 < legs.size() && (legs[leg].track != main.id || *at < legs[leg].offset - 1e-3f ||
                                     *at > legs[leg].offset + std::abs(legs[leg].exit - legs[leg].entry) + 1e-3f))
      ++leg;
    // A leg whose exit lies before its entry is run towards falling distances, so the tangent has
    // to be turned round.
    const float ahead = legs[leg].exit >= legs[leg].entry ? 1.0f : -1.0f;
    const glm::vec3 along = TrackTangent(main, point) * ahead;
    // The branch is sampled 25 units past the joining point to see where it heads; TrackPosition
    // clamps this to the end of a shorter branch.
    const glm::vec3 off =
        TrackPosition(branch, static_cast<float>(branch.curve->DistanceOfPoint(c.points[1].point)) + 25.0f) -
        TrackPosition(main, point);
    // Running along +z, up cross along is (1,0,0), which is the right hand here. A branch 5 units
    // towards +x gives a dot product of 5 and so counts as right.
    const bool right = glm::dot(off, glm::cross(kUp, along)) > 0.0f;
    RouteReadout::Junction j;
    j.at = *at;
    // The lever is looked up on the child whose index equals the control point's, so the layout
    // must keep one child per point, in the order of the level data.
    if (splines::Spline* s = TrackUnder(layout, main.id))
      j.lever = s->gameObject().transform().GetChild(c.points[0].point).gameObject().GetComponent<MDJunctionControl>();
    j.thrownSide = right ? "right" : "left";
    // Compares with the leg after the one found above, so a junction the train merely passes gives
    // false.
    j.routeTakesBranch = leg + 1 < legs.size() && legs[leg + 1].track == branch.id;
    readout.junctions.push_back(std::move(j));
  }
  // Connections come in file order, which need not be the order in which the train meets them.
  std::sort(readout.junctions.begin(), readout.junctions.end(),
            [](const RouteReadout::Junction& a, const RouteReadout::Junction& b) { return a.at < b.at; });
}

void BuildTitleCard(engine::World& w) {
  GameObject& root = w.CreateObject(kTitleCardName);
  root.AddComponent<engine::Canvas>().sortOrder = 2;  // over the level's HUD, under the screens' panels
  GameObject& card = w.CreateObject("TitleCardPlate", &root);
  auto& rt = card.AddComponent<engine::RectTransform>();
  rt.anchor = {0.5f, 0.5f};
  rt.position = {0, 170};
  rt.size = {640, 150};
  auto& plate = card.AddComponent<engine::Image>();
  plate.color = {0.05f, 0.07f, 0.12f, 0.8f};
  plate.cornerRadius = 22;
  plate.shadow = 8;
  plate.raycastTarget = false;
  // Labels are children of the plate, so their positions are relative to it and move with it.
  auto text = [&](const char* name, glm::vec2 at, glm::vec2 size, int fontSize, glm::vec4 colour) -> engine::Text& {
    GameObject& o = w.CreateObject(name, &card);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.position = at;
    r.size = size;
    auto& t = o.AddComponent<engine::Text>();
    t.fontSize = fontSize;
    t.color = colour;
    return t;
  };
  auto& title = card.AddComponent<LevelTitle>();
  title.numberLabel = &text("TitleCardNumber", {0, 38}, {600, 44}, 30, {0.98f, 0.74f, 0.18f, 1.0f});
  title.titleLabel = &text("TitleCardTitle", {0, -20}, {600, 70}, 50, glm::vec4(1.0f));
  root.AddComponent<TitleCard>().card = &card;
}

}  // namespace content

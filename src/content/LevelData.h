// A level's geometry as the level files describe it: plain values, read and checked before any object is
// built, so a broken file never leaves a level with half a track.
//
// Coordinates are world units (the layouts sit at the origin); distances along a track are world units
// from the track's first point, measured along the curve the engine builds from the same points. The file
// format is described in content/levels/README.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "content/Themes.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Curve.h"
#include "progress/LevelTable.h"

namespace content {

inline constexpr int kLevelFormat = 1;
inline constexpr std::size_t kMaxLevelFileBytes = 1 << 20;

// A control point of a track; `point` -1 names the last one (resolved by the reader to its index).
struct PointRef {
  std::string track;
  int point = 0;
};

// Where something stands: `at` world units along `track` plus `offset`, or `position` when `track` is
// empty. `position` always holds the resolved world place after reading.
struct Place {
  std::string track;
  float at = 0.0f;
  glm::vec3 offset{0.0f};
  glm::vec3 position{0.0f};
};

struct Track {
  std::string id;
  std::vector<glm::vec3> points;  // at least two
  float length = 0.0f;            // filled by the reader
  std::shared_ptr<const splines::Curve> curve;  // the engine's curve through `points`, filled by the reader
};

// Points of several tracks joined at one spot. A junction carries the lever metadata on its first point,
// and a train that reaches that point with the junction thrown goes on from the second point.
struct ConnectionData {
  std::vector<PointRef> points;  // at least two, each point in one connection at most
  bool junction = false;
  bool thrown = false;           // the junction's starting position
};

// Where a train goes on after running off a track's end.
struct FollowUpData {
  PointRef from;  // an end point
  PointRef to;
  splines::Heading heading = splines::Heading::Auto;
};

// The player's train: its front car body `start` along `track`, and the tracks the level is meant to be
// driven over, in order (consecutive tracks joined by a junction or a follow-up).
struct PlayerData {
  std::string track;
  float start = 0.0f;
  std::vector<std::string> route;
};

// Another train on the track splines, standing until the start switch runs them all.
struct OtherTrainData {
  std::string id;
  std::string track;
  float start = 0.0f;   // front car body
  int cars = 2;
  std::string marker;   // "red", "green" or empty: the tag on its front car for the signal volumes
  bool crash = true;    // touching it ends the level
};

// A trigger volume: slow-down, horn, throttle hint and start switch zones.
struct ZoneData {
  Place place;
  glm::vec3 size{4.0f, 10.0f, 14.0f};
  float length = 0.0f;  // slow-down zones: the stretch after it to be driven slowly
};

// A train that crosses the line on a straight path once a signal has seen the player's train.
struct CrossingData {
  std::string id;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};   // the point it heads for; it runs on past it until stopped
  float speed = 10.0f;  // world units per second
  glm::vec3 size{30.0f, 5.0f, 4.0f};  // along its path, up, across
  Place crosses;        // where its path meets the player's route
  Place stop;           // the green-signal volume that stops it (tag "green" on the crossing train)
};

struct SignalData {
  std::string id;
  Place place;           // the trigger volume on the line
  glm::vec3 size{4.0f, 10.0f, 14.0f};
  std::string crossing;  // the crossing train it starts
};

struct CraneData {
  std::string id;
  Place trigger;  // the trigger volume on the line
  Place body;     // the crane beside it
};

struct TrafficLightData {
  Place place;
  bool realistic = false;  // cycles its lamps; otherwise all three stay lit
};

// Something that ends the level on contact; `trap` names an animated kind ("DT_01" ... "DT_06").
struct ObstacleData {
  std::string id;
  Place place;
  glm::vec3 size{4.0f, 4.0f, 4.0f};
  std::string trap;
};

// A stretch of line under cover: the atmosphere darkens while the train is inside.
struct TunnelData {
  Place from;
  Place to;
  float width = 16.0f;
};

struct PassengerPlace {
  glm::vec3 from{0.0f};  // where the passenger waits
  glm::vec3 to{0.0f};    // the boarding point by the train's doors
};

struct StationCamera {
  glm::vec3 position{0.0f};
  glm::vec3 target{0.0f};  // where the camera eases to
};

struct StationData {
  Place stop;                  // where the front car body stops
  glm::vec3 size{60.0f, 10.0f, 16.0f};  // the station trigger, centred on the stop
  std::array<PassengerPlace, 6> passengers{};
  std::vector<StationCamera> cameras;  // at least one; the first is the one the station eases
  std::string name;                    // on its board; letters, digits, spaces, '-', '.' and '\''
};

struct LevelData {
  int level = 0;  // a level row
  std::string title;
  Theme theme = Theme::Fields;  // what the place looks like
  std::uint32_t seed = 1;       // the place's scenery is the same for the same seed
  std::vector<Track> tracks;
  std::vector<ConnectionData> connections;
  std::vector<FollowUpData> followUps;
  PlayerData player;
  std::vector<OtherTrainData> otherTrains;
  std::vector<ZoneData> startSwitches;  // at most one: the trains share one switch
  std::vector<ZoneData> slowZones;
  std::vector<ZoneData> hornZones;
  std::vector<ZoneData> hintZones;
  std::vector<SignalData> signals;
  std::vector<CrossingData> crossings;
  std::vector<CraneData> cranes;
  std::vector<TrafficLightData> trafficLights;
  std::vector<ObstacleData> obstacles;
  std::vector<TunnelData> tunnels;
  StationData station;

  // The track with `id`, or nullptr.
  const Track* FindTrack(std::string_view id) const;
};

// One track of the player's route: where the route joins it and leaves it, and the route distance (world
// units from the train's start track's first point) at the join.
struct RouteLeg {
  std::string track;
  float entry = 0.0f;
  float exit = 0.0f;
  float offset = 0.0f;
  bool throwJunction = false;  // the route reaches this leg through a junction that starts unthrown
};

// The legs of a level's route, in order (the level must have been read).
std::vector<RouteLeg> RouteLegs(const LevelData& level);
// The lever hint's zones: one this far before each junction the route takes that starts unthrown, on the
// track before it (or half way along that track when it is shorter).
inline constexpr float kJunctionHintAhead = 110.0f;
std::vector<ZoneData> JunctionHintZones(const LevelData& level);
// Route distance of `distance` along `track`, or nullopt when the route does not pass there.
std::optional<float> RouteDistance(const std::vector<RouteLeg>& legs, const std::string& track, float distance);

// A read that either produced a level or says what is wrong. Each error reads
// "<file>: <JSON path>: <problem>", the path in JSON Pointer form ("/tracks/0/points/3").
struct LevelRead {
  std::optional<LevelData> level;
  std::vector<std::string> errors;
};

// Reads and checks one level from `text`; `fileName` names it in the errors (and, when it is of the form
// levelNN.json, the level number it must hold).
LevelRead ReadLevel(std::string_view text, const std::string& fileName);
// The same from a file; a missing, unreadable or oversized file is an error naming it.
LevelRead ReadLevelFile(const std::filesystem::path& path);

// The folder holding level01.json, level02.json, ... (one a row of the level table): $SIX_ABOARD_LEVELS
// when set, else the repository's.
std::filesystem::path LevelsFolder();
// "level01.json", ... "level10.json", "level11.json", ...
std::string LevelFileName(int level);

// World place at `distance` along `track` (clamped to its ends), by the curve the engine builds.
glm::vec3 TrackPosition(const Track& track, float distance);
glm::vec3 TrackTangent(const Track& track, float distance);

}  // namespace content

// Level files: parse, then check every value before anything is handed out. Each section is read by one
// function that walks its JSON with a path, so an error can say exactly where it is.
#include "content/LevelData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/Assert.h"
#include "platform/prefs/PrefsIo.h"

namespace content {

namespace {
using nlohmann::json;

// Also the default bound for plain numbers and the upper limit for distances along a track.
constexpr float kMaxCoordinate = 100000.0f;
constexpr float kMinPointGap = 0.5f;     // closer control points make a degenerate curve
constexpr float kTrainReach = 40.0f;     // the player's train from the front body back to its last axle
constexpr int kMaxCars = 6;
const std::set<std::string> kTraps{"DT_01", "DT_02", "DT_03", "DT_04", "DT_05", "DT_06"};
const std::set<std::string> kMarkers{"", "red", "green"};

// Walks one file, collecting errors; values that fail a check are left at their defaults.
class Reader {
 public:
  // The name is used purely as a prefix for messages; the reader itself opens nothing.
  explicit Reader(const std::string& file) : file_(file) {}

  std::vector<std::string> errors;

  // Records the problem and lets reading go on, so one pass can report many mistakes. An empty
  // path stands for the document root and is shown as "/", giving for instance "level03.json: /:
  // must be an object".
  void Error(const std::string& path, const std::string& problem) {
    errors.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + problem);
  }

  // Keys of `o` not in `known` are errors (a misspelt key would otherwise be silently ignored).
  bool Object(const json& o, const std::string& path, std::initializer_list<const char*> known) {
    if (!o.is_object()) {
      Error(path, "must be an object");
      return false;
    }
    // An unknown key adds an error but the result stays true, so the known members are still read
    // and checked in the same pass.
    for (auto it = o.begin(); it != o.end(); ++it) {
      const std::string& key = it.key();
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        Error(path + "/" + key, "unknown key");
    }
    return true;
  }

  // Null means the key is absent, and callers then keep their default. A key present with a JSON
  // null gives a real pointer and fails the caller's type check instead. The pointer refers into
  // the parsed document and lasts no longer than it does.
  const json* Member(const json& o, const char* key, const std::string& path, bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Error(path + "/" + key, "missing");
      return nullptr;
    }
    return &*it;
  }

  // Range and finiteness are tested as a double before narrowing, so 1e300 is refused instead of
  // overflowing the float. On failure out keeps its former value.
  bool Number(const json& v, const std::string& path, float& out, float min = -kMaxCoordinate,
              float max = kMaxCoordinate) {
    if (!v.is_number()) {
      Error(path, "must be a number");
      return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max) {
      std::ostringstream s;
      s << "must be a number from " << min << " to " << max;
      Error(path, s.str());
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }

  // Reads a member by key and drops the success flag; use the overload above when a later step
  // depends on the value being good.
  void Number(const json& o, const char* key, const std::string& path, float& out, bool required,
              float min = -kMaxCoordinate, float max = kMaxCoordinate) {
    if (const json* v = Member(o, key, path, required)) Number(*v, path + "/" + key, out, min, max);
  }

  void Integer(const json& o, const char* key, const std::string& path, int& out, bool required, int min, int max) {
    const json* v = Member(o, key, path, required);
    if (!v) return;
    // The value is compared as 64 bits before it is narrowed, so 3000000000 is caught instead of
    // wrapping in an int. A number written as 3.0 is a floating value to the parser and is refused
    // too.
    if (!v->is_number_integer() || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max) {
      Error(path + "/" + key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
      return;
    }
    out = static_cast<int>(v->get<std::int64_t>());
  }

  // With nonEmpty set, as by default, a key given as "" is an error while leaving an optional key
  // out is fine.
  void String(const json& o, const char* key, const std::string& path, std::string& out, bool required,
              bool nonEmpty = true) {
    const json* v = Member(o, key, path, required);
    if (!v) return;
    if (!v->is_string() || (nonEmpty && v->get_ref<const std::string&>().empty())) {
      Error(path + "/" + key, nonEmpty ? "must be a non-empty string" : "must be a string");
      return;
    }
    out = v->get<std::string>();
  }

  // Optional at each use: a missing key keeps the default that the data struct gives.
  void Bool(const json& o, const char* key, const std::string& path, bool& out) {
    const json* v = Member(o, key, path, false);
    if (!v) return;
    if (!v->is_boolean()) {
      Error(path + "/" + key, "must be true or false");
      return;
    }
    out = v->get<bool>();
  }

  bool Vec3(const json& v, const std::string& path, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) {
      Error(path, "must be an array of three numbers");
      return false;
    }
    // Filled in a local first, so a bad third number cannot leave out with two new components and
    // one old.
    glm::vec3 r;
    for (int i = 0; i < 3; ++i)
      if (!Number(v[static_cast<std::size_t>(i)], path + "/" + std::to_string(i), r[i])) return false;
    out = r;
    return true;
  }

  void Vec3(const json& o, const char* key, const std::string& path, glm::vec3& out, bool required) {
    if (const json* v = Member(o, key, path, required)) Vec3(*v, path + "/" + key, out);
  }

  // Optional as well, but a size that is given must be a real box: {4, 3, 0} is refused for its
  // flat edge, and the default size stays.
  void Size(const json& o, const char* key, const std::string& path, glm::vec3& out) {
    const json* v = Member(o, key, path, false);
    if (!v) return;
    glm::vec3 s;
    if (!Vec3(*v, path + "/" + key, s)) return;
    if (s.x <= 0 || s.y <= 0 || s.z <= 0 || s.x > 1000 || s.y > 1000 || s.z > 1000) {
      Error(path + "/" + key, "every edge must be above 0 and at most 1000");
      return;
    }
    out = s;
  }

  // An array member, each element handed to `each` with its path.
  template <class F>
  void Array(const json& o, const char* key, const std::string& path, bool required, F&& each) {
    // An empty array passes here even when required, so sections that need at least one element
    // test for that themselves.
    const json* v = Member(o, key, path, required);
    if (!v) return;
    if (!v->is_array()) {
      Error(path + "/" + key, "must be an array");
      return;
    }
    // The index becomes part of the path, so nested arrays give "/tracks/2/points/0". A callback
    // that returns early skips its own element and the loop carries on.
    for (std::size_t i = 0; i < v->size(); ++i) each((*v)[i], path + "/" + key + "/" + std::to_string(i));
  }

  // ---- sections ----

  void Tracks(const json& root, LevelData& level) {
    std::set<std::string> ids;
    Array(root, "tracks", "", true, [&](const json& t, const std::string& path) {
      if (!Object(t, path, {"id", "points"})) return;
      Track track;
      String(t, "id", path, track.id, true);
      // The test for an empty id keeps a missing one from being reported again as a duplicate. A
      // repeated track is still stored; FindTrack would give the first of the two.
      if (!track.id.empty() && !ids.insert(track.id).second) Error(path + "/id", "track \"" + track.id + "\" is defined twice");
      Array(t, "points", path, true, [&](const json& p, const std::string& pointPath) {
        glm::vec3 v;
        if (!Vec3(p, pointPath, v)) return;
        // The gap is measured from the last point accepted, not from the last one in the file, so
        // after a refused point the next is compared with the one before it.
        if (!track.points.empty() && glm::length(v - track.points.back()) < kMinPointGap) {
          Error(pointPath, "lies on the point before it");
          return;
        }
        track.points.push_back(v);
      });
      // Counts the entries as written, so a track with three points of which two are malformed
      // gets errors for those two and not a misleading one about the number of points.
      if (t.contains("points") && t["points"].is_array() && t["points"].size() < 2)
        Error(path + "/points", "a track needs at least two points");
      // The curve is built only if no point was dropped, because other sections refer to points by
      // their index in the file and a gap would shift the later ones. The first test also protects
      // the lookup: accepted points imply that the "points" array exists.
      if (track.points.size() >= 2 && track.points.size() == t["points"].size()) {
        track.curve = splines::Curve::Shared(track.points);
        track.length = track.curve->length();
      }
      // A named track is kept even without a curve, so references to it are not reported as naming
      // an unknown track.
      if (!track.id.empty()) level.tracks.push_back(std::move(track));
    });
    if (root.contains("tracks") && root["tracks"].is_array() && root["tracks"].empty())
      Error("/tracks", "a level needs at least one track");
  }

  // A usable track (defined and built), or nullptr with an error.
  const Track* TrackNamed(const LevelData& level, const std::string& id, const std::string& path) {
    // Gives a pointer into level.tracks. It stays good because that vector is filled before the
    // other sections are read and does not grow afterwards.
    const Track* t = level.FindTrack(id);
    if (!t) Error(path, "no track \"" + id + "\"");
    else if (!t->curve) t = nullptr;  // its own error is already reported
    return t;
  }

  // Resolves a track and point index pair, writing out only on success. The stored index is in the
  // range 0 to count - 1.
  bool Point(const json& p, const std::string& path, const LevelData& level, PointRef& out) {
    if (!Object(p, path, {"track", "point"})) return false;
    PointRef r;
    String(p, "track", path, r.track, true);
    const json* index = Member(p, "point", path, true);
    // Stops without a message, since String or Member has already reported what is wrong.
    if (r.track.empty() || !index) return false;
    const Track* t = TrackNamed(level, r.track, path + "/track");
    if (!t) return false;
    const int count = static_cast<int>(t->points.size());
    if (!index->is_number_integer() || index->get<std::int64_t>() < -1 || index->get<std::int64_t>() >= count) {
      Error(path + "/point", "must be -1 (the last) or a point index from 0 to " + std::to_string(count - 1));
      return false;
    }
    r.point = static_cast<int>(index->get<std::int64_t>());
    // On a track of five points -1 becomes 4, so both spellings compare equal in the duplicate
    // checks of Connections and FollowUps.
    if (r.point == -1) r.point = count - 1;
    out = r;
    return true;
  }

  // Accepts two forms: a free position, or a track with a distance and an optional offset. Either
  // way position ends up as the world position, while track stays empty for the free form, which
  // Whole reads as not tied to the route.
  bool PlaceAt(const json& p, const std::string& path, const LevelData& level, Place& out) {
    if (!Object(p, path, {"track", "at", "offset", "position"})) return false;
    Place r;
    if (p.contains("position")) {
      if (p.contains("track") || p.contains("at")) {
        Error(path, "give either a position or a track and a distance, not both");
        return false;
      }
      if (!Vec3(p["position"], path + "/position", r.position)) return false;
      out = r;
      return true;
    }
    // Track, distance and offset are read before the early return, so mistakes in several of them
    // show up together.
    String(p, "track", path, r.track, true);
    const json* at = Member(p, "at", path, true);
    Vec3(p, "offset", path, r.offset, false);
    if (r.track.empty() || !at) return false;
    const Track* t = TrackNamed(level, r.track, path + "/track");
    if (!t || !Number(*at, path + "/at", r.at, 0.0f, kMaxCoordinate)) return false;
    // Number knows just the general limit; this one depends on the track. A distance of 130 on a
    // track 120 long is refused here, not clamped by TrackPosition.
    if (r.at > t->length) {
      std::ostringstream s;
      s << "lies past the end of track \"" << r.track << "\" (" << t->length << " long)";
      Error(path + "/at", s.str());
      return false;
    }
    r.position = TrackPosition(*t, r.at) + r.offset;
    out = r;
    return true;
  }

  void PlaceMember(const json& o, const char* key, const std::string& path, const LevelData& level, Place& out,
                   bool required = true) {
    if (const json* v = Member(o, key, path, required)) PlaceAt(*v, path + "/" + key, level, out);
  }

  void Connections(const json& root, LevelData& level) {
    // Maps each point in use to the JSON path that claimed it first, across the whole connections
    // list. A control point can belong to one connection at most, and the error can name the
    // earlier claim.
    std::map<std::pair<std::string, int>, std::string> taken;
    Array(root, "connections", "", false, [&](const json& c, const std::string& path) {
      if (!Object(c, path, {"points", "junction", "thrown"})) return;
      ConnectionData data;
      Array(c, "points", path, true, [&](const json& p, const std::string& pointPath) {
        PointRef r;
        if (!Point(p, pointPath, level, r)) return;
        auto [it, fresh] = taken.emplace(std::pair{r.track, r.point}, pointPath);
        if (!fresh) Error(pointPath, "this point already belongs to the connection at " + it->second);
        data.points.push_back(r);
      });
      // Tests the raw array, so a point refused above is not reported a second time as too few
      // points.
      if (c.contains("points") && c["points"].is_array() && c["points"].size() < 2)
        Error(path + "/points", "a connection joins at least two points");
      Bool(c, "junction", path, data.junction);
      Bool(c, "thrown", path, data.thrown);
      if (data.thrown && !data.junction) Error(path + "/thrown", "only a junction can be thrown");
      // Order carries meaning: the first point lies on the main track and the second on the
      // branch, which Joined, RouteLegs and the HUD rely on.
      if (data.points.size() >= 2 && data.points[0].track == data.points[1].track)
        Error(path + "/points/1", "joins a track to itself");
      // Stored even with too few points, so code that runs before the errors are tested, such as
      // Joined, has to check the size.
      level.connections.push_back(std::move(data));
    });
  }

  void FollowUps(const json& root, LevelData& level) {
    // Holds the track ends already left by a follow-up, so there is one way on from an end and the
    // route cannot be ambiguous there.
    std::set<std::pair<std::string, int>> from;
    Array(root, "followUps", "", false, [&](const json& f, const std::string& path) {
      if (!Object(f, path, {"from", "to", "heading"})) return;
      FollowUpData data;
      const json* a = Member(f, "from", path, true);
      const json* b = Member(f, "to", path, true);
      // The two ends are read independently, so a bad "from" does not hide a bad "to".
      const bool okFrom = a && Point(*a, path + "/from", level, data.from);
      const bool okTo = b && Point(*b, path + "/to", level, data.to);
      if (okFrom) {
        // Once Point has succeeded the track exists and has points, so the lookup needs no null
        // check. With five points the allowed values are 0 and 4.
        const int last = static_cast<int>(level.FindTrack(data.from.track)->points.size()) - 1;
        if (data.from.point != 0 && data.from.point != last) Error(path + "/from/point", "a follow-up leaves from an end point");
        if (!from.insert({data.from.track, data.from.point}).second) Error(path + "/from", "this end already has a follow-up");
      }
      if (okFrom && okTo && data.from.track == data.to.track) Error(path + "/to", "a follow-up onto its own track");
      // Stands when the key is missing, and also when the value is no usable string, so that case
      // gives the one error from String and not a second about the allowed words.
      std::string heading = "auto";
      String(f, "heading", path, heading, false);
      if (heading == "auto") data.heading = splines::Heading::Auto;
      else if (heading == "forward") data.heading = splines::Heading::Forward;
      else if (heading == "backward") data.heading = splines::Heading::Backward;
      else Error(path + "/heading", "must be \"auto\", \"forward\" or \"backward\"");
      if (okFrom && okTo) level.followUps.push_back(data);
    });
  }

  // Consecutive route tracks must be joined the way a train can pass: a junction on the first, or a
  // follow-up from its end.
  void Player(const json& root, LevelData& level) {
    const json* p = Member(root, "player", "", true);
    if (!p || !Object(*p, "/player", {"track", "start", "route"})) return;
    PlayerData& data = level.player;
    String(*p, "track", "/player", data.track, true);
    const Track* t = data.track.empty() ? nullptr : TrackNamed(level, data.track, "/player/track");
    // The upper bound is raised to at least kTrainReach so that the range cannot be inverted. On a
    // track 200 long, 250 fails in Number; on one 30 long the range shrinks to exactly 40, which
    // passes Number and is then caught by the comparison with the length. The chain stops at the
    // first failure, so one bad start gives one error.
    if (const json* start = Member(*p, "start", "/player", true); start && t &&
        Number(*start, "/player/start", data.start, kTrainReach, std::max(kTrainReach, t->length)) &&
        data.start > t->length)
      Error("/player/start", "lies past the end of its track");
    Array(*p, "route", "/player", true, [&](const json& r, const std::string& path) {
      if (!r.is_string()) {
        Error(path, "must be a track id");
        return;
      }
      const std::string id = r.get<std::string>();
      // An unknown or unbuilt track is left out of the route, and the next entry is then checked
      // against the last one accepted.
      if (!TrackNamed(level, id, path)) return;
      if (data.route.empty() && id != data.track) Error(path, "the route starts on the player's track \"" + data.track + "\"");
      // Depends on connections and follow-ups having been read already; run earlier, this would
      // refuse each change of track.
      if (!data.route.empty() && !Joined(level, data.route.back(), id))
        Error(path, "track \"" + data.route.back() + "\" leads to \"" + id + "\" by no junction or follow-up");
      data.route.push_back(id);
    });
    if (p->contains("route") && (*p)["route"].is_array() && (*p)["route"].empty()) Error("/player/route", "must name at least the player's track");
  }

  // Direction counts: a junction leads from its first point's track to its second's, and a
  // follow-up from "from" to "to". A route that goes the other way needs a link of its own.
  static bool Joined(const LevelData& level, const std::string& a, const std::string& b) {
    for (const ConnectionData& c : level.connections)
      if (c.junction && c.points.size() >= 2 && c.points[0].track == a && c.points[1].track == b) return true;
    for (const FollowUpData& f : level.followUps)
      if (f.from.track == a && f.to.track == b) return true;
    return false;
  }

  // Serves the start switches and the slow, horn and hint zones. The withLength flag decides
  // whether "length" is a known key, so a length on a horn zone is reported instead of being
  // ignored.
  void Zones(const json& root, const char* key, LevelData& level, std::vector<ZoneData>& out, bool withLength) {
    Array(root, key, "", false, [&](const json& z, const std::string& path) {
      if (withLength ? !Object(z, path, {"place", "size", "length"}) : !Object(z, path, {"place", "size"})) return;
      ZoneData data;
      PlaceMember(z, "place", path, level, data.place);
      Size(z, "size", path, data.size);
      if (withLength) Number(z, "length", path, data.length, false, 0.0f, kMaxCoordinate);
      // Added even when a member was bad. ReadLevel drops the whole level once there is an error,
      // so half-read entries do not get out.
      out.push_back(data);
    });
  }

  void OtherTrains(const json& root, LevelData& level) {
    std::set<std::string> ids;
    Array(root, "otherTrains", "", false, [&](const json& o, const std::string& path) {
      if (!Object(o, path, {"id", "track", "start", "cars", "marker", "crash"})) return;
      OtherTrainData data;
      String(o, "id", path, data.id, true);
      if (!data.id.empty() && !ids.insert(data.id).second) Error(path + "/id", "train \"" + data.id + "\" is defined twice");
      String(o, "track", path, data.track, true);
      // Has to be read before the reach is worked out below. A bad count leaves the default, so
      // the start is still checked, against the default length.
      Integer(o, "cars", path, data.cars, false, 1, kMaxCars);
      String(o, "marker", path, data.marker, false, false);
      if (!kMarkers.count(data.marker)) Error(path + "/marker", "must be \"red\", \"green\" or empty");
      Bool(o, "crash", path, data.crash);
      const Track* t = data.track.empty() ? nullptr : TrackNamed(level, data.track, path + "/track");
      // Space needed behind the start point: 4 units for the first car and 11 for each further
      // one. One car needs 4, three need 26, and the limit of six needs 59.
      const float reach = 11.0f * static_cast<float>(data.cars - 1) + 4.0f;
      // The start marks the front of the train, so three cars at 20 would hang off the beginning
      // of the track, 6 units short of the 26 they need.
      if (const json* s = Member(o, "start", path, true); s && t && Number(*s, path + "/start", data.start, 0, kMaxCoordinate) &&
                                                          (data.start < reach || data.start > t->length))
        Error(path + "/start", "the whole train must stand on its track");
      level.otherTrains.push_back(data);
    });
  }

  // Must run before Signals, which looks crossings up by id.
  void Crossings(const json& root, LevelData& level) {
    std::set<std::string> ids;
    Array(root, "crossings", "", false, [&](const json& c, const std::string& path) {
      if (!Object(c, path, {"id", "from", "to", "speed", "size", "crosses", "stop"})) return;
      CrossingData data;
      String(c, "id", path, data.id, true);
      if (!data.id.empty() && !ids.insert(data.id).second) Error(path + "/id", "crossing \"" + data.id + "\" is defined twice");
      Vec3(c, "from", path, data.from, true);
      Vec3(c, "to", path, data.to, true);
      // The path needs a usable length to give a direction of travel, so ends less than 1 unit
      // apart are refused.
      if (glm::length(data.to - data.from) < 1.0f) Error(path + "/to", "must lie away from \"from\"");
      Number(c, "speed", path, data.speed, false, 0.5f, 200.0f);
      Size(c, "size", path, data.size);
      PlaceMember(c, "crosses", path, level, data.crosses);
      PlaceMember(c, "stop", path, level, data.stop);
      level.crossings.push_back(data);
    });
  }

  void Signals(const json& root, LevelData& level) {
    Array(root, "signals", "", false, [&](const json& s, const std::string& path) {
      if (!Object(s, path, {"id", "place", "size", "crossing"})) return;
      SignalData data;
      String(s, "id", path, data.id, false);
      PlaceMember(s, "place", path, level, data.place);
      Size(s, "size", path, data.size);
      String(s, "crossing", path, data.crossing, true);
      // Checks one direction, that a signal names an existing crossing. The other, that a crossing
      // has a signal, waits for Whole.
      if (!data.crossing.empty() &&
          std::none_of(level.crossings.begin(), level.crossings.end(), [&](const CrossingData& c) { return c.id == data.crossing; }))
        Error(path + "/crossing", "no crossing \"" + data.crossing + "\"");
      level.signals.push_back(data);
    });
  }

  // The id may be left out, but the trigger and the body are both required, each in either of the
  // forms PlaceAt accepts.
  void Cranes(const json& root, LevelData& level) {
    Array(root, "cranes", "", false, [&](const json& c, const std::string& path) {
      if (!Object(c, path, {"id", "trigger", "body"})) return;
      CraneData data;
      String(c, "id", path, data.id, false);
      PlaceMember(c, "trigger", path, level, data.trigger);
      PlaceMember(c, "body", path, level, data.body);
      level.cranes.push_back(data);
    });
  }

  void TrafficLights(const json& root, LevelData& level) {
    Array(root, "trafficLights", "", false, [&](const json& l, const std::string& path) {
      if (!Object(l, path, {"place", "realistic"})) return;
      TrafficLightData data;
      PlaceMember(l, "place", path, level, data.place);
      Bool(l, "realistic", path, data.realistic);
      level.trafficLights.push_back(data);
    });
  }

  void Obstacles(const json& root, LevelData& level) {
    // Lives outside the callback so that it counts over the whole array. The short-circuit below
    // raises it for spike traps alone.
    int spikes = 0;
    Array(root, "obstacles", "", false, [&](const json& o, const std::string& path) {
      if (!Object(o, path, {"id", "place", "size", "trap"})) return;
      ObstacleData data;
      String(o, "id", path, data.id, false);
      PlaceMember(o, "place", path, level, data.place);
      Size(o, "size", path, data.size);
      String(o, "trap", path, data.trap, false);
      if (!data.trap.empty() && !kTraps.count(data.trap)) Error(path + "/trap", "must be one of DT_01 ... DT_06");
      // The spike trap animates the one object tagged "spikes"; a second would never move.
      if (data.trap == "DT_06" && ++spikes > 1) Error(path + "/trap", "a level holds at most one spike trap");
      level.obstacles.push_back(data);
    });
  }

  void Tunnels(const json& root, LevelData& level) {
    Array(root, "tunnels", "", false, [&](const json& t, const std::string& path) {
      if (!Object(t, path, {"from", "to", "width"})) return;
      TunnelData data;
      PlaceMember(t, "from", path, level, data.from);
      PlaceMember(t, "to", path, level, data.to);
      Number(t, "width", path, data.width, false, 1.0f, 1000.0f);
      // Compares the resolved world positions, so the ends may lie on different tracks or be given
      // as free positions.
      if (glm::length(data.to.position - data.from.position) < 1.0f) Error(path + "/to", "a tunnel needs some length");
      level.tunnels.push_back(data);
    });
  }

  void Station(const json& root, LevelData& level) {
    const json* s = Member(root, "station", "", true);
    if (!s || !Object(*s, "/station", {"stop", "size", "passengers", "cameras", "name"})) return;
    StationData& data = level.station;
    String(*s, "name", "/station", data.name, false);
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be. An empty name passes, since all_of holds for an empty range.
    const bool shown = std::all_of(data.name.begin(), data.name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '.' || c == '\'';
    });
    // The length is counted in bytes, which equals characters for the set allowed here.
    if (!shown || data.name.size() > 20) {
      Error("/station/name", "must be at most 20 letters, digits, spaces, hyphens, full stops or apostrophes");
      data.name.clear();
    }
    PlaceMember(*s, "stop", "/station", level, data.stop);
    Size(*s, "size", "/station", data.size);
    std::size_t count = 0;
    Array(*s, "passengers", "/station", true, [&](const json& p, const std::string& path) {
      if (!Object(p, path, {"from", "to"})) return;
      PassengerPlace place;
      Vec3(p, "from", path, place.from, true);
      Vec3(p, "to", path, place.to, true);
      // The passenger array has a fixed size, so surplus entries are counted for the message below
      // but not stored; without the test a seventh would write past the end.
      if (count < data.passengers.size()) data.passengers[count] = place;
      ++count;
    });
    // Reported only when the array is present, because a missing one already has its own error.
    if (s->contains("passengers") && (*s)["passengers"].is_array() && count != 6)
      Error("/station/passengers", "a station has exactly six passengers, not " + std::to_string(count));
    Array(*s, "cameras", "/station", true, [&](const json& c, const std::string& path) {
      if (!Object(c, path, {"position", "target"})) return;
      StationCamera camera;
      Vec3(c, "position", path, camera.position, true);
      Vec3(c, "target", path, camera.target, true);
      data.cameras.push_back(camera);
    });
    if (s->contains("cameras") && (*s)["cameras"].is_array() && (*s)["cameras"].empty())
      Error("/station/cameras", "a station needs at least one camera");
  }

  // What only the whole level can tell.
  void Whole(LevelData& level) {
    // Runs once the sections are free of errors. RouteLegs dereferences tracks, curves and the
    // first two points of junctions, which a level with errors might lack.
    const auto& route = level.player.route;
    const std::vector<RouteLeg> legs = RouteLegs(level);
    // A place given as a free position has no track and counts as on the route. The station is
    // held to more: its test below refuses an empty track.
    auto onRoute = [&](const Place& p) { return p.track.empty() || RouteDistance(legs, p.track, p.at).has_value(); };
    // Being on the last track is not enough, as the train may join it midway. If it enters a 200
    // long track at 60, the last leg runs from 60 to 200 and a stop at 40 falls to the second
    // error.
    if (!route.empty() && !level.station.stop.track.empty() && level.station.stop.track != route.back())
      Error("/station/stop/track", "the station stands on the route's last track \"" + route.back() + "\"");
    else if (!onRoute(level.station.stop) || level.station.stop.track.empty())
      Error("/station/stop", "the station stands where the route passes, on its last track");
    if (level.startSwitches.size() > 1) Error("/startSwitches", "a level has at most one start switch");
    if (!level.otherTrains.empty() && level.startSwitches.empty())
      Error("/otherTrains", "other trains need a start switch to run");
    for (std::size_t i = 0; i < level.crossings.size(); ++i) {
      const CrossingData& c = level.crossings[i];
      const std::string path = "/crossings/" + std::to_string(i);
      if (!c.crosses.track.empty() && !onRoute(c.crosses)) Error(path + "/crosses", "lies off the player's route");
      // Completes the check in Signals: there a signal needs its crossing, here a crossing needs
      // at least one signal to start it.
      if (std::none_of(level.signals.begin(), level.signals.end(), [&](const SignalData& s) { return s.crossing == c.id; }))
        Error(path, "no signal starts crossing \"" + c.id + "\"");
    }
  }

 private:
  std::string file_;
};

// The 12 characters are "level", two digits and ".json", so "level07.json" gives 7. Other names
// give 0, which the caller takes as no number to compare. With both digits tested first, stoi
// cannot throw.
int LevelNumberInName(const std::string& fileName) {
  const std::string base = std::filesystem::path(fileName).filename().string();
  if (base.size() == 12 && base.rfind("level", 0) == 0 && base.substr(7) == ".json" && std::isdigit(static_cast<unsigned char>(base[5])) &&
      std::isdigit(static_cast<unsigned char>(base[6])))
    return std::stoi(base.substr(5, 2));
  return 0;
}
}  // namespace

// A linear search in which the first match wins. The pointer refers into tracks and becomes
// invalid when that vector grows or the level is moved from or destroyed.
const Track* LevelData::FindTrack(std::string_view id) const {
  for (const Track& t : tracks)
    if (t.id == id) return &t;
  return nullptr;
}

// Distances outside the track are clamped to its ends, so callers may overshoot, as the HUD does
// when it samples a branch. The curve must have been built.
glm::vec3 TrackPosition(const Track& track, float distance) {
  SA_ASSERT(track.curve != nullptr, "TrackPosition: the track has not been read");
  return track.curve->PositionAtDistance(std::clamp(distance, 0.0f, track.length));
}

// Points towards growing distance; a caller following a leg run backwards has to negate it.
glm::vec3 TrackTangent(const Track& track, float distance) {
  SA_ASSERT(track.curve != nullptr, "TrackTangent: the track has not been read");
  return track.curve->TangentAtDistance(std::clamp(distance, 0.0f, track.length));
}

// Turns the route into legs in three passes: whole tracks first, then the joins trim where each is
// left and entered, then the offsets are summed. With track A 200 long, left at 120 for the start
// of an 80 long B, A runs 0 to 120 at offset 0 and B runs 0 to 80 at offset 120. The level must be
// free of errors, since tracks and curves are used unchecked.
std::vector<RouteLeg> RouteLegs(const LevelData& level) {
  const auto& route = level.player.route;
  std::vector<RouteLeg> legs(route.size());
  // These whole-track values survive in two places: the first leg's entry stays 0 and the last
  // leg's exit stays the full length, as no join replaces them.
  for (std::size_t i = 0; i < route.size(); ++i) legs[i] = {route[i], 0.0f, level.FindTrack(route[i])->length};
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const Track& here = *level.FindTrack(route[i]);
    const Track& next = *level.FindTrack(route[i + 1]);
    bool joined = false;
    // Junctions are tried before follow-ups and the first match wins; the joined flag keeps a
    // later match from overwriting the distances.
    for (const ConnectionData& c : level.connections)
      if (!joined && c.junction && c.points[0].track == route[i] && c.points[1].track == route[i + 1]) {
        legs[i].exit = here.curve->DistanceOfPoint(c.points[0].point);
        legs[i + 1].entry = next.curve->DistanceOfPoint(c.points[1].point);
        // The player has to throw the junction just when it does not already start out thrown
        // towards the branch.
        legs[i + 1].throwJunction = !c.thrown;
        joined = true;
      }
    for (const FollowUpData& f : level.followUps)
      if (!joined && f.from.track == route[i] && f.to.track == route[i + 1]) {
        legs[i].exit = here.curve->DistanceOfPoint(f.from.point);
        legs[i + 1].entry = next.curve->DistanceOfPoint(f.to.point);
        joined = true;
      }
  }
  // Must follow the loop above, because it needs the final entries and exits. The absolute value
  // covers legs run backwards: entered at 100 and left at 30, a leg adds 70.
  for (std::size_t i = 1; i < legs.size(); ++i)
    legs[i].offset = legs[i - 1].offset + std::abs(legs[i - 1].exit - legs[i - 1].entry);
  return legs;
}

// Places a zone ahead of each junction the player must throw, on the leg that leads to it. It
// starts at the second leg because the first is not entered through a join.
std::vector<ZoneData> JunctionHintZones(const LevelData& level) {
  const std::vector<RouteLeg> legs = RouteLegs(level);
  std::vector<ZoneData> zones;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    if (!legs[i].throwJunction) continue;
    const RouteLeg& before = legs[i - 1];
    // Steps against the direction of travel, so the zone is reached before the junction even on a
    // leg run backwards.
    const float back = before.exit >= before.entry ? -1.0f : 1.0f;
    const float room = std::abs(before.exit - before.entry);
    ZoneData z;
    z.place.track = before.track;
    // Capped at half the leg, so the zone cannot fall before the point where the train enters. On
    // a leg from 0 to 40 it lies at 20 or later.
    z.place.at = before.exit + back * std::min(kJunctionHintAhead, room * 0.5f);
    z.place.position = TrackPosition(*level.FindTrack(before.track), z.place.at);
    zones.push_back(z);
  }
  return zones;
}

// Converts a distance on one track to a distance along the route, or nothing if the train does not
// pass there. The 1e-3 slack absorbs rounding at the ends of a leg, and the first matching leg
// wins when a track is visited twice. On a leg run from 100 to 30 at offset 50, the track distance
// 80 gives 70.
std::optional<float> RouteDistance(const std::vector<RouteLeg>& legs, const std::string& track, float distance) {
  for (const RouteLeg& leg : legs)
    if (leg.track == track && distance >= std::min(leg.entry, leg.exit) - 1e-3f && distance <= std::max(leg.entry, leg.exit) + 1e-3f)
      return leg.offset + std::abs(distance - leg.entry);
  return std::nullopt;
}

// The result holds either a level or at least one error, not both.
LevelRead ReadLevel(std::string_view text, const std::string& fileName) {
  LevelRead result;
  Reader r(fileName);
  // Tested before parsing, so an oversized text costs no parse. ReadLevelFile passes the same
  // limit to its file read; this test covers callers that bring their own text.
  if (text.size() > kMaxLevelFileBytes) {
    r.Error("", "larger than " + std::to_string(kMaxLevelFileBytes) + " bytes");
    result.errors = std::move(r.errors);
    return result;
  }
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
    result.errors.push_back(fileName + ": not JSON: " + e.what());
    return result;
  }
  // Returns here only if the root is not an object; unknown keys are recorded and reading
  // continues.
  if (!r.Object(root, "", {"format", "level", "title", "theme", "seed", "tracks", "connections", "followUps", "player",
                           "otherTrains", "startSwitches", "slowZones", "hornZones", "hintZones", "signals",
                           "crossings", "cranes", "trafficLights", "obstacles", "tunnels", "station"})) {
    result.errors = std::move(r.errors);
    return result;
  }

  LevelData level;
  int format = 0;
  // Lower and upper bound are the same, so exactly one format number is accepted.
  r.Integer(root, "format", "", format, true, kLevelFormat, kLevelFormat);
  r.Integer(root, "level", "", level.level, true, 1, LevelCount());
  // Catches a file copied without changing its number: "level05.json" holding level 7 is an error.
  // Names without a number are not compared.
  if (const int named = LevelNumberInName(fileName); named != 0 && level.level != 0 && named != level.level)
    r.Error("/level", "holds level " + std::to_string(level.level) + " but the file is named for level " + std::to_string(named));
  r.String(root, "title", "", level.title, false, false);
  if (const json* theme = r.Member(root, "theme", "", false)) {
    // A theme that is not a string takes the same path as an unknown name and gets the message
    // listing the valid ones.
    const std::optional<Theme> named = theme->is_string() ? ThemeNamed(theme->get_ref<const std::string&>()) : std::nullopt;
    if (named) level.theme = *named;
    else r.Error("/theme", std::string("must be one of ") + ThemeNames());
  }
  // Read as a signed int, so the upper limit is the largest 32-bit one and the conversion below
  // cannot meet a negative value.
  int seed = 1;
  r.Integer(root, "seed", "", seed, false, 0, 2147483647);
  level.seed = static_cast<std::uint32_t>(seed);
  // The order matters: tracks come first because the later sections resolve places against them,
  // connections and follow-ups come before the player's route, and crossings before signals.
  r.Tracks(root, level);
  r.Connections(root, level);
  r.FollowUps(root, level);
  r.Player(root, level);
  r.OtherTrains(root, level);
  r.Zones(root, "startSwitches", level, level.startSwitches, false);
  r.Zones(root, "slowZones", level, level.slowZones, true);
  r.Zones(root, "hornZones", level, level.hornZones, false);
  r.Zones(root, "hintZones", level, level.hintZones, false);
  r.Crossings(root, level);
  r.Signals(root, level);
  r.Cranes(root, level);
  r.TrafficLights(root, level);
  r.Obstacles(root, level);
  r.Tunnels(root, level);
  r.Station(root, level);
  // Skipped after an error, since the checks on the whole level assume that its references
  // resolve.
  if (r.errors.empty()) r.Whole(level);

  result.errors = std::move(r.errors);
  if (result.errors.empty()) result.level = std::move(level);
  return result;
}

// Wraps ReadLevel and turns each way the read can fail into an error, so callers handle one kind
// of result.
LevelRead ReadLevelFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // Opened without blocking and examined once open: a FIFO or a folder there is named, never waited on.
  prefs::FileRead read = prefs::ReadRegularFile(prefs::PrefsIo::System(), path, kMaxLevelFileBytes);
  switch (read.status) {
    case prefs::FileRead::Status::Absent: return {std::nullopt, {name + ": cannot be read: no such file"}};
    case prefs::FileRead::Status::TooLarge:
      // Worded like the error from ReadLevel, so an oversized file reads the same whichever check
      // finds it.
      return {std::nullopt, {name + ": /: larger than " + std::to_string(kMaxLevelFileBytes) + " bytes"}};
    case prefs::FileRead::Status::Unreadable: return {std::nullopt, {name + ": " + read.problem}};
    case prefs::FileRead::Status::Ok: break;
  }
  // Passes the bare file name, which keeps folders out of the messages and is what the level
  // number check looks at.
  return ReadLevel(read.bytes, name);
}

// The environment variable takes precedence if it is set and not empty; otherwise the folder fixed
// at build time is used.
std::filesystem::path LevelsFolder() {
  if (const char* dir = std::getenv("SIX_ABOARD_LEVELS"); dir && *dir) return dir;
  return SA_LEVELS_DIR;
}

// Pads to two digits, the form LevelNumberInName recognises: 7 gives "level07.json" and 12 gives
// "level12.json".
std::string LevelFileName(int level) {
  SA_ASSERT(level >= 1, "LevelFileName: levels count from 1");
  return std::string("level") + (level < 10 ? "0" : "") + std::to_string(level) + ".json";
}

}  // namespace content

#include "content/StationSigns.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace content {

namespace {
using engine::GameObject;
using P = ModelKit::Primitive;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// The station's platform (built with the station) is 40 long and ends 34 before the stop; its near edge
// is 5 off the line, on the side the passengers wait.
constexpr float kPlatformRearFromStop = 34.0f;
constexpr float kPlatformSide = 9.0f;
constexpr float kPlatformDepth = 8.0f;
constexpr float kSegment = 20.0f;  // platform pieces short enough to follow a curve
constexpr float kTrainLength = 44.0f;

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  return glm::length(v) > 1e-4f ? glm::normalize(v) : glm::vec3(1, 0, 0);
}

// Local +x along the line, local +z towards the platform side.
glm::quat AlongLine(glm::vec3 direction) { return glm::angleAxis(std::atan2(-direction.z, direction.x), kUp); }

GameObject& At(engine::World& w, const char* name, GameObject& parent, const Track& track, float distance, float side) {
  const glm::vec3 dir = Flat(TrackTangent(track, distance));
  GameObject& o = w.CreateObject(name, &parent);
  o.transform().SetPosition(TrackPosition(track, distance) + glm::cross(dir, kUp) * side);
  o.transform().SetRotation(AlongLine(dir));
  return o;
}
}  // namespace

StoppingWindow StationStoppingWindow(const LevelData& level) {
  const StationData& s = level.station;
  float buffer = std::numeric_limits<float>::max();
  for (const ObstacleData& o : level.obstacles)
    if (o.place.track == s.stop.track && o.place.at > s.stop.at)
      buffer = std::min(buffer, o.place.at - o.size.x * 0.5f);
  if (buffer == std::numeric_limits<float>::max())
    if (const Track* t = level.FindTrack(s.stop.track)) buffer = t->length;
  return {s.stop.at - s.size.x * 0.5f - kLocoHalfLength, buffer - kLocoHalfLength - kBufferRoom};
}

float StationBoardAt(const LevelData& level) {
  const float stop = level.station.stop.at;
  return std::max(stop - kBoardAhead, std::min(stop * 0.5f, 10.0f));
}

float StoppingMarkAt(const LevelData& level) { return level.station.stop.at + kLocoHalfLength; }

void BuildStationSigns(engine::World& w, ModelKit& kit, GameObject& layout, const LevelData& level) {
  const Track* track = level.FindTrack(level.station.stop.track);
  if (!track) return;
  const engine::MaterialRef post = kit.Paint("SignPost", {0.25f, 0.27f, 0.3f, 1});
  const engine::MaterialRef blue = kit.Paint("StationBlue", {0.1f, 0.25f, 0.6f, 1});
  const engine::MaterialRef white = kit.Paint("SignWhite", {0.96f, 0.96f, 0.94f, 1});

  // The board faces the driver coming up to it, on the platform side, clear of the train.
  GameObject& board = At(w, "StationBoard", layout, *track, StationBoardAt(level), 6.0f);
  GameObject& b = kit.Root(board);
  for (float z : {-1.8f, 1.8f}) kit.Part(b, P::Cylinder, {0.2f, 4.2f, 0.2f}, {0, 2.1f, z}, post);
  kit.Part(b, P::Box, {0.2f, 1.8f, 5.2f}, {0, 4.4f, 0}, blue);
  kit.Part(b, P::Box, {0.25f, 0.45f, 4.2f}, {0, 4.55f, 0}, white);  // the name
  kit.Part(b, P::Box, {0.25f, 0.15f, 2.6f}, {0, 3.95f, 0}, white);

  // The platform from where the window starts (with the whole train alongside) to the station's own.
  const StoppingWindow window = StationStoppingWindow(level);
  const float rear = level.station.stop.at - kPlatformRearFromStop;
  const engine::MaterialRef slab = kit.Paint("Platform", {0.7f, 0.7f, 0.65f, 1});
  const engine::MaterialRef edge = kit.Paint("EdgeLine", {0.95f, 0.82f, 0.15f, 1});
  for (float s = std::max(window.from - kTrainLength, 0.0f); s < rear; s += kSegment) {
    const float length = std::min(kSegment, rear - s);
    GameObject& piece = At(w, "PlatformExtension", layout, *track, s + length * 0.5f, kPlatformSide);
    GameObject& m = kit.Root(piece);
    kit.Part(m, P::Box, {length + 0.3f, 1, kPlatformDepth}, {0, 0.5f, 0}, slab);
    kit.Part(m, P::Box, {length + 0.3f, 0.06f, 0.35f}, {0, 1.03f, -3.7f}, edge);
  }

  // The stopping mark: a white bar across the platform edge where the front of the train comes to rest,
  // and a board on a post at the edge.
  GameObject& mark = At(w, "StoppingMark", layout, *track, StoppingMarkAt(level), kPlatformSide);
  GameObject& k = kit.Root(mark);
  kit.Part(k, P::Box, {0.5f, 0.08f, 3.0f}, {0, 1.04f, -2.5f}, white);
  kit.Part(k, P::Cylinder, {0.15f, 2.6f, 0.15f}, {0, 2.3f, -3.4f}, post);
  kit.Part(k, P::Box, {0.15f, 1.1f, 1.1f}, {0, 3.9f, -3.4f}, kit.Paint("StopBoard", {0.85f, 0.12f, 0.1f, 1}));
  kit.Part(k, P::Box, {0.2f, 0.3f, 0.8f}, {0, 3.9f, -3.4f}, white);
}

}  // namespace content

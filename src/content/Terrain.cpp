#include "content/Terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/Assert.h"

namespace content {

namespace {
using glm::vec2;
using glm::vec3;

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(z) * 0xd8163841u ^
                    seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) { return (Hash(x, z, seed) & 0xffff) / 65535.0f; }

float DistanceToSegment(vec2 p, vec2 a, vec2 b, float& t) {
  const vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

vec2 Flat2(vec3 p) { return {p.x, p.z}; }

constexpr float kBed = -0.1f;       // the ground just under the ballast
constexpr float kFlatRadius = 14;   // fully flat either side of a line
constexpr float kEase = 40;         // then easing out to the natural ground
constexpr float kRiverHalf = 14;    // water either side of the river's middle
constexpr float kBridgeHalf = 30;   // the line is carried this far either side of it
}  // namespace

std::uint64_t Dice::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Terrain::Terrain(const LevelData& level, const ThemeLook& look) : look_(look), seed_(level.seed) {
  Dice dice(level.seed);
  // Every line, sampled a few metres apart.
  for (const Track& t : level.tracks) {
    std::vector<vec3> line;
    const int steps = std::max(2, static_cast<int>(t.length / 5.0f));
    for (int i = 0; i <= steps; ++i) line.push_back(TrackPosition(t, t.length * static_cast<float>(i) / steps));
    if (t.id == level.player.track) mainLine_ = line;
    lines_.push_back(std::move(line));
  }
  for (const CrossingData& c : level.crossings) {
    vec3 d = c.to - c.from;
    d.y = 0;
    const vec3 dir = glm::length(d) > 1e-3f ? glm::normalize(d) : vec3(1, 0, 0);
    lines_.push_back({c.from - dir * c.size.x, c.to + dir * c.size.x});
  }
  if (mainLine_.empty() && !lines_.empty()) mainLine_ = lines_.front();

  min_ = vec2(1e9f);
  max_ = vec2(-1e9f);
  for (const auto& line : lines_)
    for (const vec3& p : line) {
      min_ = glm::min(min_, Flat2(p));
      max_ = glm::max(max_, Flat2(p));
    }
  if (min_.x > max_.x) min_ = max_ = vec2(0.0f);
  // Far enough that the edge is lost in the haze before the camera's far plane.
  const float margin = std::clamp(2.2f / std::max(look.fogDensity, 1e-4f), 450.0f, 900.0f);
  min_ -= vec2(margin);
  max_ += vec2(margin);

  for (const auto& line : lines_)
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const vec2 a = Flat2(line[i]), b = Flat2(line[i + 1]);
      segments_.push_back({line[i], line[i + 1], glm::min(a, b), glm::max(a, b)});
    }
  gridMin_ = min_;
  gridW_ = static_cast<int>((max_.x - min_.x) / kCell) + 1;
  gridH_ = static_cast<int>((max_.y - min_.y) / kCell) + 1;
  cells_.resize(static_cast<std::size_t>(gridW_ * gridH_));
  for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
    const vec2 lo = glm::min(Flat2(segments_[s].a), Flat2(segments_[s].b)) - vec2(kReach) - gridMin_;
    const vec2 hi = glm::max(Flat2(segments_[s].a), Flat2(segments_[s].b)) + vec2(kReach) - gridMin_;
    for (int gz = std::max(0, int(lo.y / kCell)); gz <= std::min(gridH_ - 1, int(hi.y / kCell)); ++gz)
      for (int gx = std::max(0, int(lo.x / kCell)); gx <= std::min(gridW_ - 1, int(hi.x / kCell)); ++gx)
        cells_[static_cast<std::size_t>(gz * gridW_ + gx)].push_back(s);
  }

  for (const TunnelData& t : level.tunnels) bores_.push_back({t.from.position, t.to.position, t.width});

  // What stands beside the line stands on level ground.
  auto flat = [&](vec3 at, float radius) { flats_.push_back({Flat2(at), radius, at.y + kBed, false}); };
  const StationData& s = level.station;
  flat(s.stop.position, 45);
  for (const PassengerPlace& p : s.passengers) {
    flat(p.from, 6);
    flat(p.to, 6);
  }
  for (const StationCamera& c : s.cameras) {
    flats_.push_back({Flat2(c.position), 14, c.position.y - 2.5f, true});
    flats_.push_back({Flat2(c.target), 14, c.target.y - 2.5f, true});
  }
  for (const CraneData& c : level.cranes) flat(c.body.position, 14);
  for (const TrafficLightData& t : level.trafficLights) flat(t.place.position, 5);
  for (const CrossingData& c : level.crossings) flat(c.stop.position, 6);
  // The departure view looks down on the start from up and aside.
  if (const Track* start = level.FindTrack(level.player.track)) {
    const vec3 at = TrackPosition(*start, level.player.start);
    flats_.push_back({Flat2(at + vec3(30, 0, 25)), 30, at.y + 8, true});
  }

  // The sea or the valley lies across the line from the side the main camera watches from (the train's
  // left), so the view over the line shows it.
  side_ = -1.0f;
  riverPhase_ = dice.Range(0, 6.28f);
  if (look.water == Water::River && !mainLine_.empty()) {
    // Across the line somewhere in its middle stretch, clear of the start and the station.
    const std::size_t i = static_cast<std::size_t>(dice.Range(0.35f, 0.6f) * (mainLine_.size() - 1));
    const vec3 a = mainLine_[std::min(i, mainLine_.size() - 2)], b = mainLine_[std::min(i, mainLine_.size() - 2) + 1];
    riverAt_ = Flat2(a);
    vec2 along = Flat2(b - a);
    along = glm::length(along) > 1e-4f ? glm::normalize(along) : vec2(1, 0);
    const float turn = dice.Range(-0.35f, 0.35f);
    const vec2 across(-along.y, along.x);
    riverDir_ = glm::normalize(across * std::cos(turn) + along * std::sin(turn));
  }
}

Terrain::Near Terrain::Nearest(vec2 p) const {
  Near n;
  n.distance = kReach;
  const vec2 g = (p - gridMin_) / kCell;
  const int gx = static_cast<int>(g.x), gz = static_cast<int>(g.y);
  if (gx < 0 || gz < 0 || gx >= gridW_ || gz >= gridH_) return n;
  for (int s : cells_[static_cast<std::size_t>(gz * gridW_ + gx)]) {
    const Segment& seg = segments_[static_cast<std::size_t>(s)];
    // Farther off its bounds than the nearest so far (with room for rounding): it cannot be nearer.
    const float beyond = n.distance + 0.01f;
    if (p.x < seg.lo.x - beyond || p.x > seg.hi.x + beyond || p.y < seg.lo.y - beyond || p.y > seg.hi.y + beyond) continue;
    float t = 0;
    const float d = DistanceToSegment(p, Flat2(seg.a), Flat2(seg.b), t);
    if (d < n.distance) {
      n.distance = d;
      n.point = glm::mix(seg.a, seg.b, t);
      vec3 dir = seg.b - seg.a;
      dir.y = 0;
      n.direction = glm::length(dir) > 1e-5f ? glm::normalize(dir) : vec3(1, 0, 0);
    }
  }
  return n;
}

float Terrain::Noise(float x, float z) const {
  // Three octaves of smoothed lattice noise, in [-1, 1].
  float sum = 0, amp = 1, norm = 0, f = 1.0f / look_.wavelength;
  for (int o = 0; o < 3; ++o) {
    const float fx = x * f, fz = z * f;
    const float ix = std::floor(fx), iz = std::floor(fz);
    const float tx = fx - ix, tz = fz - iz;
    const float sx = tx * tx * (3 - 2 * tx), sz = tz * tz * (3 - 2 * tz);
    const auto X = static_cast<std::int32_t>(ix), Z = static_cast<std::int32_t>(iz);
    const std::uint32_t s = seed_ + static_cast<std::uint32_t>(o) * 101u;
    const float v = glm::mix(glm::mix(Lattice(X, Z, s), Lattice(X + 1, Z, s), sx),
                             glm::mix(Lattice(X, Z + 1, s), Lattice(X + 1, Z + 1, s), sx), sz);
    sum += (v * 2 - 1) * amp;
    norm += amp;
    amp *= 0.45f;
    f *= 2.1f;
  }
  return sum / norm;
}

float Terrain::Across(float x, float z) const { return SideOfLine(x, z) * side_; }

float Terrain::SideOfLine(float x, float z) const {
  // The player's line runs mostly along x: across is z against the line's z at this x.
  if (mainLine_.size() < 2) return 0;
  auto it = std::lower_bound(mainLine_.begin(), mainLine_.end(), x, [](const vec3& p, float v) { return p.x < v; });
  if (it == mainLine_.begin()) return z - it->z;
  if (it == mainLine_.end()) return z - mainLine_.back().z;
  const vec3& b = *it;
  const vec3& a = *(it - 1);
  const float t = b.x - a.x > 1e-4f ? (x - a.x) / (b.x - a.x) : 0.0f;
  return z - glm::mix(a.z, b.z, t);
}

float Terrain::RiverDistance(vec2 p) const {
  if (look_.water != Water::River) return 1e9f;
  const vec2 d = p - riverAt_;
  const float s = glm::dot(d, riverDir_);
  const vec2 across(-riverDir_.y, riverDir_.x);
  const float meander = 35.0f * Smooth(40, 260, std::abs(s)) * std::sin(s / 90.0f + riverPhase_);
  return std::abs(glm::dot(d, across) - meander);
}

bool Terrain::Bridged(vec2 p) const { return RiverDistance(p) < kBridgeHalf; }

float Terrain::Natural(float x, float z) const {
  float h = look_.relief * Noise(x, z);
  const float side = Across(x, z);
  switch (look_.water) {
    case Water::Sea:
      // Dunes and a beach down to the sea on one side; the land rises gently on the other.
      h = std::abs(h) * 0.35f + 1.2f;
      h -= 11.0f * Smooth(60, 190, side);
      h += 6.0f * Smooth(20, 250, -side);
      break;
    case Water::River: {
      h = std::max(h, 0.4f);
      const float r = RiverDistance({x, z});
      h = glm::mix(-4.5f, h, Smooth(kRiverHalf - 6, kRiverHalf + 26, r));
      break;
    }
    case Water::None:
      break;
  }
  if (look_.valley > 0) {
    // A pass: the valley falls away on one side, the mountain climbs on the other.
    h -= look_.valley * Smooth(25, 260, side);
    const float peaks = 0.6f + 0.4f * Noise(x * 0.5f + 777, z * 0.5f);
    h += 2.5f * look_.relief * Smooth(40, 420, -side) * peaks;
    h += 3.5f * look_.relief * Smooth(420, 800, side) * peaks;  // the valley's far side
  }
  if (look_.theme == Theme::Desert) h = std::abs(h) + 6.0f * Smooth(0.35f, 0.5f, Noise(x * 0.7f + 300, z * 0.7f));  // mesas
  for (const Bore& b : bores_) {
    // A hill over the bore, well above its roof.
    float t = 0;
    const float across = DistanceToSegment({x, z}, Flat2(b.a), Flat2(b.b), t);
    const float hill = 26.0f * (1.0f - Smooth(b.width * 0.5f + 10, b.width * 0.5f + 110, across));
    h = std::max(h, hill);
  }
  return h;
}

float Terrain::Height(float x, float z) const {
  const vec2 p(x, z);
  float h = Natural(x, z);
  const Near n = Nearest(p);
  if (n.distance < kReach) {
    bool open = true;  // inside a bore the hill stays whole above the line
    for (const Bore& b : bores_) {
      float t = 0;
      const float across = DistanceToSegment(p, Flat2(b.a), Flat2(b.b), t);
      if (t > 0.0f && t < 1.0f && across < b.width * 2.5f) open = false;
    }
    if (Bridged(p) && RiverDistance(Flat2(n.point)) < kBridgeHalf) open = false;
    if (open) h = glm::mix(n.point.y + kBed, h, Smooth(kFlatRadius, kFlatRadius + kEase, n.distance));
  }
  for (const Flat& f : flats_) {
    const float d = glm::length(p - f.center);
    if (d > f.radius + 30) continue;
    const float w = Smooth(f.radius, f.radius + 30, d);
    if (f.cap) h = std::min(h, glm::mix(f.height, std::max(h, f.height), w));
    else h = glm::mix(f.height, h, w);
  }
  return h;
}

vec3 Terrain::Colour(float x, float z, float h, float slope) const {
  const float n = 0.5f + 0.5f * Noise(x * 1.7f + 91, z * 1.7f);
  vec3 c = glm::mix(look_.low, look_.high, n);
  switch (look_.theme) {
    case Theme::Fields: {
      // A patchwork of fields: grass, wheat, fresh ploughing.
      const std::uint32_t f = Hash(static_cast<std::int32_t>(std::floor(x / 90)), static_cast<std::int32_t>(std::floor(z / 60)), seed_);
      static const vec3 kCrops[] = {{0.36f, 0.56f, 0.24f}, {0.82f, 0.72f, 0.34f}, {0.52f, 0.38f, 0.24f}, {0.50f, 0.64f, 0.26f}};
      c = glm::mix(c, kCrops[f % 4], 0.85f);
      break;
    }
    case Theme::Coast:
      c = glm::mix(look_.low, look_.high, Smooth(1.6f, 3.2f, h));  // sand up from the water
      break;
    case Theme::Desert:
      c = glm::mix(look_.low, look_.high, 0.5f + 0.5f * std::sin(h * 0.9f));  // bands in the mesas
      break;
    case Theme::Mountain:
      if (h > 55) c = look_.crest;  // snow on the tops
      break;
    default:
      break;
  }
  if (look_.water == Water::River && h < 0.0f) c = glm::mix(c, vec3(0.45f, 0.40f, 0.30f), 0.8f);  // the banks
  if (slope > 0.75f && look_.theme != Theme::Coast) c = glm::mix(c, look_.crest, 0.7f);  // bare rock on steep ground
  return c;
}

Terrain::Grid Terrain::GridOf(float piece) const {
  Grid g;
  // Finer near the line, where the cuts and banks are; coarse far out, where the haze is.
  g.cell = look_.relief > 20 ? 10.0f : 12.0f;
  g.nx = static_cast<int>((max_.x - min_.x) / g.cell) + 1;
  g.nz = static_cast<int>((max_.y - min_.y) / g.cell) + 1;
  g.per = std::max(1, static_cast<int>(piece / g.cell));
  return g;
}

int Terrain::PieceCount(float piece) const {
  const Grid g = GridOf(piece);
  return ((g.nx + g.per - 1) / g.per) * ((g.nz + g.per - 1) / g.per);
}

std::vector<float> Terrain::GridHeights(float piece) const {
  const Grid g = GridOf(piece);
  std::vector<float> heights(static_cast<std::size_t>((g.nx + 1) * (g.nz + 1)));
  for (int j = 0; j <= g.nz; ++j)
    for (int i = 0; i <= g.nx; ++i)
      heights[static_cast<std::size_t>(j * (g.nx + 1) + i)] = Height(min_.x + i * g.cell, min_.y + j * g.cell);
  return heights;
}

Terrain::Piece Terrain::PieceOf(const std::vector<float>& heights, int k, float piece) const {
  const Grid g = GridOf(piece);
  SA_ASSERT(heights.size() == static_cast<std::size_t>((g.nx + 1) * (g.nz + 1)), "heights of another grid");
  const int across = (g.nx + g.per - 1) / g.per;
  Piece p{g, (k % across) * g.per, (k / across) * g.per, 0, 0};
  SA_ASSERT(k >= 0 && p.j0 < g.nz, "no such piece of the ground");
  p.i1 = std::min(g.nx, p.i0 + g.per);
  p.j1 = std::min(g.nz, p.j0 + g.per);
  return p;
}

vec3 Terrain::GridPoint(const std::vector<float>& heights, const Grid& g, int i, int j) const {
  return vec3(min_.x + i * g.cell, heights[static_cast<std::size_t>(j * (g.nx + 1) + i)], min_.y + j * g.cell);
}

void Terrain::AddTriangle(engine::MeshData& mesh, const std::array<vec3, 3>& tri, float shade) const {
  const vec3 mid = (tri[0] + tri[1] + tri[2]) / 3.0f;
  const vec3 normal = glm::normalize(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
  const vec3 colour = Colour(mid.x, mid.z, mid.y, 1.0f - normal.y) * shade;
  for (const vec3& p : tri) {
    mesh.positions.push_back(p);
    mesh.colors.push_back(colour);
  }
}

engine::MeshDataRef Terrain::PieceMesh(const std::vector<float>& heights, int k, float piece) const {
  const Piece pc = PieceOf(heights, k, piece);
  auto at = [&](int i, int j) { return GridPoint(heights, pc.g, i, j); };
  auto mesh = std::make_shared<engine::MeshData>();
  const std::size_t vertices = static_cast<std::size_t>(pc.j1 - pc.j0) * static_cast<std::size_t>(pc.i1 - pc.i0) * 6;
  mesh->positions.reserve(vertices);
  mesh->colors.reserve(vertices);
  for (int j = pc.j0; j < pc.j1; ++j)
    for (int i = pc.i0; i < pc.i1; ++i) {
      const vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      AddTriangle(*mesh, {a, b, c}, 0.94f + 0.12f * Lattice(i * 2 + 1, j, seed_ + 7));
      AddTriangle(*mesh, {a, c, d}, 0.94f + 0.12f * Lattice(i * 2, j, seed_ + 7));
    }
  return mesh;
}

engine::MeshDataRef Terrain::FarPieceMesh(const std::vector<float>& heights, int k, float piece) const {
  const Piece pc = PieceOf(heights, k, piece);
  auto at = [&](int i, int j) { return GridPoint(heights, pc.g, i, j); };
  auto mesh = std::make_shared<engine::MeshData>();
  // Cells of two grid lines a side. A side on the piece's edge keeps every grid point on it, so the edge is
  // the one a fine neighbour draws and no crack opens between them; the cell is then a fan from a corner
  // off the edge.
  for (int j = pc.j0; j < pc.j1; j += 2)
    for (int i = pc.i0; i < pc.i1; i += 2) {
      const int ie = std::min(i + 2, pc.i1), je = std::min(j + 2, pc.j1);
      const float shade = 0.94f + 0.12f * Lattice(i * 2, j, seed_ + 7);
      // Corners counter to the fine cells' winding: (i, j), (i, je), (ie, je), (ie, j); side s runs from
      // corner s to corner s + 1.
      const std::array<std::array<int, 2>, 4> corner{{{i, j}, {i, je}, {ie, je}, {ie, j}}};
      const std::array<bool, 4> edge{i == pc.i0, je == pc.j1, ie == pc.i1, j == pc.j0};
      int hub = -1;
      for (int s = 0; s < 4 && hub < 0; ++s)
        if (!edge[s] && !edge[(s + 3) % 4]) hub = s;
      if (hub < 0) {
        // A sliver of a piece, edges on both sides: as fine as the rest of its edge.
        for (int jj = j; jj < je; ++jj)
          for (int ii = i; ii < ie; ++ii) {
            const vec3 a = at(ii, jj), b = at(ii, jj + 1), c = at(ii + 1, jj + 1), d = at(ii + 1, jj);
            AddTriangle(*mesh, {a, b, c}, shade);
            AddTriangle(*mesh, {a, c, d}, shade);
          }
        continue;
      }
      std::vector<vec3> ring;
      for (int n = 0; n < 4; ++n) {
        const int s = (hub + n) % 4;
        const auto [ia, ja] = corner[static_cast<std::size_t>(s)];
        const auto [ib, jb] = corner[static_cast<std::size_t>((s + 1) % 4)];
        const int steps = edge[static_cast<std::size_t>(s)] ? std::max(std::abs(ib - ia), std::abs(jb - ja)) : 1;
        for (int t = 0; t < steps; ++t)
          ring.push_back(at(ia + (ib - ia) * t / steps, ja + (jb - ja) * t / steps));
      }
      for (std::size_t t = 1; t + 1 < ring.size(); ++t) AddTriangle(*mesh, {ring[0], ring[t], ring[t + 1]}, shade);
    }
  return mesh;
}

std::vector<engine::MeshDataRef> Terrain::Meshes(float piece) const {
  const std::vector<float> heights = GridHeights(piece);
  std::vector<engine::MeshDataRef> out;
  for (int k = 0, n = PieceCount(piece); k < n; ++k) out.push_back(PieceMesh(heights, k, piece));
  return out;
}

}  // namespace content

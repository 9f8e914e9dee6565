// The place around the line.
//
//   1. Shapes: boxes, cones, crowns and roofs merged into one mesh a piece of ground.
//   2. Props: trees, houses, rocks, poles, fences, lamps, each kept off the lines, roads and water.
//   3. Build: ground, water, roads and the level crossing, bridges, the scattered props.
//   4. The station's name board, and the night.
#include "content/Scenery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>
#include <glm/geometric.hpp>

namespace content {

namespace {
using engine::GameObject;
using glm::vec2;
using glm::vec3;

constexpr float kPiece = 240.0f;  // metres of ground a scenery mesh covers
// Fog depth (distance times density) past which a piece of ground is drawn coarse: about half its colour
// is left there, and a cell of 20 m or more seen from 300 m or more looks as the four it stands for
// (screenshots of every level came out alike; the far ground is most of a frame's vertices).
constexpr float kFarHaze = 0.8f;
// Past this the fog has left under 1% of the ground's colour, and the ground is much the fog's colour there
// anyway, so what is left of it would not show against the sky.
constexpr float kGoneHaze = 2.2f;

// ---- 1. Shapes --------------------------------------------------------------------------------------

struct Shapes {
  engine::MeshData d;
  bool planOnly = false;  // only note that something is drawn here
  bool used = false;

  void Tri(vec3 a, vec3 b, vec3 c, vec3 inside, vec3 colour) {
    used = true;
    if (planOnly) return;
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    d.positions.insert(d.positions.end(), {a, b, c});
    d.colors.insert(d.colors.end(), {colour, colour, colour});
  }
  void Quad(vec3 a, vec3 b, vec3 c, vec3 e, vec3 inside, vec3 colour) {
    Tri(a, b, c, inside, colour);
    Tri(a, c, e, inside, colour);
  }
  // A box on the ground plane turned by `yaw` (radians about up); `half` its half size.
  void Box(vec3 c, vec3 half, float yaw, vec3 colour) {
    const vec3 x = vec3(std::cos(yaw), 0, std::sin(yaw)) * half.x, z = vec3(-std::sin(yaw), 0, std::cos(yaw)) * half.z;
    const vec3 y(0, half.y, 0);
    const vec3 axes[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
      for (float s : {-1.0f, 1.0f}) {
        if (axis == 1 && s < 0) continue;  // nobody sees a bottom
        const vec3 n = axes[axis], u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
        const vec3 f = c + s * n;
        Quad(f - u - w, f + u - w, f + u + w, f - u + w, c, colour);
      }
  }
  void Cone(vec3 base, float radius, float height, vec3 colour, int sides = 6, float turn = 0) {
    const vec3 top = base + vec3(0, height, 0), inside = base + vec3(0, height * 0.3f, 0);
    for (int i = 0; i < sides; ++i) {
      const float a0 = turn + 6.2831853f * i / sides, a1 = turn + 6.2831853f * (i + 1) / sides;
      Tri(base + radius * vec3(std::cos(a0), 0, std::sin(a0)), base + radius * vec3(std::cos(a1), 0, std::sin(a1)), top,
          inside, colour);
    }
  }
  // A rounded crown: two six-sided pyramids, base to base.
  void Crown(vec3 c, vec3 r, vec3 colour, float turn) {
    const vec3 top = c + vec3(0, r.y, 0), bottom = c - vec3(0, r.y * 0.6f, 0);
    for (int i = 0; i < 6; ++i) {
      const float a0 = turn + 1.0471976f * i, a1 = turn + 1.0471976f * (i + 1);
      const vec3 p0 = c + vec3(r.x * std::cos(a0), 0, r.z * std::sin(a0)), p1 = c + vec3(r.x * std::cos(a1), 0, r.z * std::sin(a1));
      Tri(p0, p1, top, c, colour);
      Tri(p0, p1, bottom, c, colour * 0.8f);
    }
  }
  // A pitched roof over a box of half size `half` whose top is at `c`, the ridge along the box's x.
  void Roof(vec3 c, vec3 half, float height, float yaw, vec3 colour) {
    const vec3 x = vec3(std::cos(yaw), 0, std::sin(yaw)) * (half.x + 0.3f), z = vec3(-std::sin(yaw), 0, std::cos(yaw)) * (half.z + 0.4f);
    const vec3 ridge(0, height, 0), inside = c + vec3(0, height * 0.3f, 0);
    Quad(c - x - z, c + x - z, c + x + ridge, c - x + ridge, inside, colour);
    Quad(c - x + z, c + x + z, c + x + ridge, c - x + ridge, inside, colour);
    Tri(c - x - z, c - x + z, c - x + ridge, inside, colour * 0.85f);
    Tri(c + x - z, c + x + z, c + x + ridge, inside, colour * 0.85f);
  }
};

struct Piece {
  Shapes solid, glow;
};

vec2 Flat(vec3 p) { return {p.x, p.z}; }

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
  const vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

struct Road {
  vec2 a, b;
  float half;
  vec2 lo, hi;  // the ends' bounds
};

// ---- 2. Props ---------------------------------------------------------------------------------------

class Props {
 public:
  // A plan draws the same dice and makes the same pieces and lamps as the real thing, without their shapes
  // and the ground heights they stand on.
  Props(const Terrain& ground, const ThemeLook& look, Dice& dice, bool plan)
      : ground_(ground), look_(look), dice_(dice), plan_(plan) {}

  std::map<std::pair<int, int>, Piece> pieces;
  std::vector<Road> roads;
  std::vector<std::pair<vec2, float>> keepOut;  // discs nothing stands in
  std::vector<vec3> lampHeads;

  Piece& At(vec3 p) {
    Piece& piece = pieces[{static_cast<int>(std::floor(p.x / kPiece)), static_cast<int>(std::floor(p.z / kPiece))}];
    piece.solid.planOnly = piece.glow.planOnly = plan_;
    return piece;
  }
  vec3 Ground(vec2 p) const { return {p.x, plan_ ? 0.0f : ground_.Height(p.x, p.y), p.y}; }

  // Whether something `radius` across may stand at `p`, at least `fromLine` clear of every line.
  bool Clear(vec2 p, float radius, float fromLine) const {
    if (ground_.Nearest(p).distance < fromLine + radius) return false;
    for (const auto& [c, r] : keepOut)
      if (glm::length(p - c) < r + radius) return false;
    for (const Road& r : roads) {
      // Well off the road's bounds it cannot be within reach (the margin is for rounding).
      const float reach = r.half + radius, beyond = reach + 0.01f;
      if (p.x < r.lo.x - beyond || p.x > r.hi.x + beyond || p.y < r.lo.y - beyond || p.y > r.hi.y + beyond) continue;
      if (SegmentDistance(p, r.a, r.b) < reach) return false;
    }
    if (ground_.hasWater() && ground_.Height(p.x, p.y) < ground_.waterLevel() + 0.5f) return false;
    if (ground_.Bridged(p)) return false;
    return true;
  }

  void Tree(vec2 at, TreeKind kind) {
    const vec3 p = Ground(at) - vec3(0, 0.3f, 0);
    Shapes& s = At(p).solid;
    const float size = dice_.Range(0.75f, 1.35f), turn = dice_.Range(0, 6.28f);
    const vec3 bark(0.36f, 0.25f, 0.16f);
    if (kind == TreeKind::Mixed) kind = dice_.Unit() < 0.55f ? TreeKind::Conifer : TreeKind::Broadleaf;
    switch (kind) {
      case TreeKind::Broadleaf: {
        const vec3 leaf = glm::mix(vec3(0.20f, 0.42f, 0.14f), vec3(0.36f, 0.52f, 0.16f), dice_.Unit()) *
                          (look_.night ? 0.35f : 1.0f);
        s.Box(p + vec3(0, 1.6f * size, 0), vec3(0.3f, 1.6f, 0.3f) * size, turn, bark);
        s.Crown(p + vec3(0, 4.6f * size, 0), vec3(2.6f, 2.6f, 2.6f) * size, leaf, turn);
        break;
      }
      case TreeKind::Conifer:
      case TreeKind::SnowyConifer: {
        const vec3 needle = glm::mix(vec3(0.10f, 0.28f, 0.14f), vec3(0.16f, 0.34f, 0.18f), dice_.Unit());
        s.Box(p + vec3(0, 1.0f * size, 0), vec3(0.3f, 1.0f, 0.3f) * size, turn, bark);
        s.Cone(p + vec3(0, 1.4f * size, 0), 2.6f * size, 5.0f * size, needle, 6, turn);
        s.Cone(p + vec3(0, 4.0f * size, 0), 1.9f * size, 4.6f * size,
               kind == TreeKind::SnowyConifer ? vec3(0.93f, 0.95f, 0.98f) : needle * 1.1f, 6, turn);
        break;
      }
      case TreeKind::Cactus: {
        const vec3 green(0.30f, 0.50f, 0.24f);
        s.Box(p + vec3(0, 2.2f * size, 0), vec3(0.45f, 2.2f, 0.45f) * size, turn, green);
        s.Box(p + vec3(0.9f * size * std::cos(turn), 2.6f * size, 0.9f * size * std::sin(turn)), vec3(0.3f, 0.9f, 0.3f) * size, turn, green);
        s.Box(p + vec3(-0.9f * size * std::cos(turn), 3.2f * size, -0.9f * size * std::sin(turn)), vec3(0.3f, 0.7f, 0.3f) * size, turn, green);
        break;
      }
      case TreeKind::Mixed:
        break;
    }
  }

  void House(vec2 at, float yaw, bool farm) {
    const vec3 p = Ground(at);
    Piece& piece = At(p);
    static const vec3 kWalls[] = {{0.92f, 0.88f, 0.78f}, {0.80f, 0.52f, 0.38f}, {0.86f, 0.80f, 0.62f}, {0.70f, 0.74f, 0.78f}, {0.62f, 0.36f, 0.28f}};
    static const vec3 kRoofs[] = {{0.55f, 0.20f, 0.15f}, {0.30f, 0.30f, 0.34f}, {0.45f, 0.30f, 0.20f}};
    const vec3 half(dice_.Range(3.5f, 6.0f), dice_.Range(2.6f, farm ? 3.2f : 4.2f), dice_.Range(3.0f, 4.5f));
    vec3 wall = kWalls[dice_.Next() % 5], roof = kRoofs[dice_.Next() % 3];
    if (look_.theme == Theme::Snow) roof = vec3(0.92f, 0.94f, 0.97f);
    if (look_.theme == Theme::Desert) wall = vec3(0.86f, 0.70f, 0.50f);
    const vec3 base = p - vec3(0, 0.6f, 0);
    piece.solid.Box(base + vec3(0, half.y, 0), half, yaw, wall);
    piece.solid.Roof(base + vec3(0, 2 * half.y, 0), half, look_.theme == Theme::Desert ? 0.2f : half.z * 0.8f, yaw, roof);
    // Windows on both long sides: dark glass by day, lit at night (the windows' material).
    const vec3 x(std::cos(yaw), 0, std::sin(yaw)), z(-std::sin(yaw), 0, std::cos(yaw));
    for (float side : {-1.0f, 1.0f})
      for (float u : {-0.5f, 0.5f}) {
        const vec3 c = base + x * (u * half.x) + z * (side * (half.z + 0.05f)) + vec3(0, half.y * 1.1f, 0);
        piece.glow.Quad(c - x * 0.7f - vec3(0, 0.6f, 0), c + x * 0.7f - vec3(0, 0.6f, 0), c + x * 0.7f + vec3(0, 0.6f, 0),
                        c - x * 0.7f + vec3(0, 0.6f, 0), c - z * side, vec3(1.0f));
      }
    if (farm) {  // a barn beside the farmhouse
      const vec3 barn = base + x * (half.x + 9) + z * 2.0f;
      piece.solid.Box(barn + vec3(0, 3.2f, 0), vec3(5, 3.2f, 4), yaw, vec3(0.62f, 0.18f, 0.14f));
      piece.solid.Roof(barn + vec3(0, 6.4f, 0), vec3(5, 3.2f, 4), 2.6f, yaw, vec3(0.3f, 0.3f, 0.32f));
    }
  }

  void Rock(vec2 at) {
    const vec3 p = Ground(at);
    const float size = dice_.Range(0.8f, 2.8f);
    const vec3 grey = glm::mix(look_.crest, vec3(0.5f, 0.48f, 0.45f), 0.5f) * dice_.Range(0.85f, 1.1f);
    At(p).solid.Crown(p + vec3(0, size * 0.3f, 0), vec3(size * 1.3f, size, size), grey, dice_.Range(0, 6.28f));
  }

  void Pole(vec2 at) {
    const vec3 p = Ground(at);
    Shapes& s = At(p).solid;
    const vec3 wood(0.34f, 0.26f, 0.18f);
    s.Box(p + vec3(0, 4.0f, 0), vec3(0.14f, 4.0f, 0.14f), 0, wood);
    s.Box(p + vec3(0, 7.4f, 0), vec3(0.9f, 0.08f, 0.1f), 0, wood);
  }

  void Lamp(vec3 p) {
    if (plan_) p.y = ground_.Height(p.x, p.z);  // where Ground would have put it: the light goes there
    Shapes& s = At(p).solid;
    s.Box(p + vec3(0, 2.6f, 0), vec3(0.1f, 2.6f, 0.1f), 0, vec3(0.22f, 0.23f, 0.26f));
    const vec3 head = p + vec3(0, 5.4f, 0);
    At(p).glow.Box(head, vec3(0.35f, 0.22f, 0.35f), 0, vec3(1.0f));
    lampHeads.push_back(head);
  }

  void FenceRun(const std::vector<vec2>& posts) {
    const vec3 wood = look_.theme == Theme::Night ? vec3(0.25f, 0.2f, 0.15f) : vec3(0.62f, 0.50f, 0.36f);
    vec3 q{0.0f};  // the post before, whose height is already known
    for (std::size_t i = 0; i < posts.size(); ++i) {
      const vec3 p = Ground(posts[i]);
      At(p).solid.Box(p + vec3(0, 0.6f, 0), vec3(0.09f, 0.6f, 0.09f), 0, wood);
      if (i == 0) {
        q = p;
        continue;
      }
      const vec3 d = p - q;
      const float yaw = std::atan2(d.z, d.x), half = 0.5f * glm::length(vec2(d.x, d.z));
      for (float h : {0.5f, 1.0f})
        At(p).solid.Box((p + q) * 0.5f + vec3(0, h - 0.04f, 0), vec3(half, 0.04f, 0.04f), yaw, wood);
      q = p;
    }
  }

  // A road strip laid on the ground from `a` to `b`.
  void RoadStrip(vec2 a, vec2 b, float half, vec3 colour) {
    roads.push_back({a, b, half, glm::min(a, b), glm::max(a, b)});
    const vec2 d = b - a;
    const float length = glm::length(d);
    if (length < 1e-3f) return;
    const vec2 n = vec2(-d.y, d.x) / length * half;
    const int steps = std::max(1, static_cast<int>(length / 6.0f));
    auto on = [&](vec2 q) { return Ground(q) + vec3(0, 0.09f, 0); };
    // Each step's far edge is the next one's near edge: the ground is asked once for it.
    vec3 nearLeft = on(a - n), nearRight = on(a + n);
    for (int i = 0; i < steps; ++i) {
      const vec2 p0 = a + d * (float(i) / steps), p1 = a + d * (float(i + 1) / steps);
      const vec3 c = on((p0 + p1) * 0.5f);
      const vec3 farLeft = on(p1 - n), farRight = on(p1 + n);
      At(c).solid.Quad(nearLeft, farLeft, farRight, nearRight, c - vec3(0, 1, 0), colour);
      nearLeft = farLeft;
      nearRight = farRight;
    }
  }

 private:
  const Terrain& ground_;
  const ThemeLook& look_;
  Dice& dice_;
  bool plan_;
};

struct Placed {
  std::map<std::pair<int, int>, Piece> pieces;
  std::vector<vec3> lampHeads;
};

Placed PlaceProps(const Terrain& terrain, const ThemeLook& look, const LevelData& level, bool plan);
}  // namespace

void ApplyAir(engine::World& w, const ThemeLook& look, engine::Light& sun, engine::Material& sky) {
  sun.color = look.sun;
  sun.intensity = look.sunIntensity;
  w.renderSettings().fog = true;
  w.renderSettings().fogDensity = look.fogDensity;
  w.renderSettings().fogColor = look.fog;
  // At night the moon is faint and the ambient dark, so the lamps, headlights and windows carry the picture.
  w.renderSettings().night = look.night;
  w.renderSettings().sunIntensity = look.night ? 0.2f : 1.0f;
  if (look.night) w.renderSettings().ambientLight = {0.16f, 0.17f, 0.25f, 1};
  sky.SetColor("_Tint", look.sky);
}

Scenery::Scenery(engine::World& w, ModelKit& kit, const LevelData& level)
    : w_(w), kit_(kit), level_(level), look_(LookOf(level.theme)) {
  solid_ = kit.Paint("Scenery", {1, 1, 1, 1});
  // A different colour from every other paint, so the kit hands out materials of their own.
  windows_ = std::make_shared<engine::Material>("Windows");
  windows_->SetColor("_Color", {0.18f, 0.22f, 0.28f, 1});
  lamps_ = std::make_shared<engine::Material>("LampGlass");
  lamps_->SetColor("_Color", {0.85f, 0.85f, 0.8f, 1});
}

// ---- 3. Build ---------------------------------------------------------------------------------------

void Scenery::Build(GameObject& layout) {
  // Nothing here but looks, and a headless run has nobody to show them to.
  if (!w_.settings().drawn) return;
  const Terrain terrain(level_, look_);
  root_ = &w_.CreateObject("Place", &layout);
  // The ground is most of the place's vertices: each piece is made when a renderer first asks for it, from
  // heights made once for all of them, and handed over, so the renderer holds the last of it.
  struct Ground {
    Terrain terrain;
    std::vector<float> heights;
  };
  auto ground = std::make_shared<Ground>(Ground{terrain, {}});
  // Where the haze has taken most of the ground's colour a piece is drawn coarse; measured from its middle,
  // so its near edge is half a piece nearer still.
  const float far = kFarHaze / std::max(look_.fogDensity, 1e-4f) + 0.5f * kPiece;
  // And left out once its nearest corner is deeper in the haze than kGoneHaze.
  const float gone = kGoneHaze / std::max(look_.fogDensity, 1e-4f) + 0.7072f * kPiece;
  for (int k = 0, n = terrain.PieceCount(kPiece); k < n; ++k)
    for (const bool coarse : {false, true}) {
      GameObject& o = w_.CreateObject(coarse ? "FarGround" : "Ground", root_);
      auto& r = o.AddComponent<engine::MeshRenderer>();
      r.primitive = engine::MeshRenderer::Primitive::Custom;
      r.makeMesh = [ground, k, coarse] {
        if (ground->heights.empty()) ground->heights = ground->terrain.GridHeights(kPiece);
        return coarse ? ground->terrain.FarPieceMesh(ground->heights, k, kPiece)
                      : ground->terrain.PieceMesh(ground->heights, k, kPiece);
      };
      r.drawBetween = coarse ? glm::vec2(far, gone) : glm::vec2(0.0f, far);
      r.releaseOnUpload = true;
      r.materials.push_back(solid_);
      r.castShadows = false;  // the ground takes shadows; casting them too would fill the sun's map with hills
    }

  const glm::vec2 lo = terrain.min(), hi = terrain.max();
  if (terrain.hasWater()) {
    const glm::vec4 water = look_.water == Water::Sea ? glm::vec4(0.10f, 0.36f, 0.58f, 1) : glm::vec4(0.20f, 0.40f, 0.52f, 1);
    const vec2 mid = (lo + hi) * 0.5f, size = hi - lo;
    kit_.Part(*root_, ModelKit::Primitive::Plane, {size.x, 1, size.y}, {mid.x, terrain.waterLevel(), mid.y},
              kit_.Paint("Water", water));
  }

  // Where every prop stands, and so which pieces there are and where the lamps go, is settled now; their
  // shapes, the costly part, are made when a renderer first asks for one of the pieces.
  const Placed plan = PlaceProps(terrain, look_, level_, true);
  struct Made {
    Terrain terrain;
    LevelData level;
    const ThemeLook& look;
    std::map<std::pair<int, int>, std::array<bool, 2>> planned;
    std::map<std::pair<int, int>, std::array<engine::MeshDataRef, 2>> meshes;
    bool done = false;
  };
  auto made = std::make_shared<Made>(Made{ground->terrain, level_, look_, {}, {}, false});
  for (const auto& [key, piece] : plan.pieces) made->planned[key] = {piece.solid.used, piece.glow.used};
  for (const auto& [key, piece] : plan.pieces)
    for (int glow = 0; glow < 2; ++glow) {
      if (!(glow ? piece.glow.used : piece.solid.used)) continue;
      GameObject& o = w_.CreateObject(glow ? "Windows" : "Scenery", root_);
      auto& r = o.AddComponent<engine::MeshRenderer>();
      r.primitive = engine::MeshRenderer::Primitive::Custom;
      r.makeMesh = [made, key = key, glow] {
        if (!made->done) {
          Placed real = PlaceProps(made->terrain, made->look, made->level, false);
          for (auto& [at, p] : real.pieces) {
            const auto want = made->planned.find(at);
            SA_ASSERT(want != made->planned.end() && want->second[0] == p.solid.used && want->second[1] == p.glow.used,
                      "a scenery piece came out other than its plan");
            made->meshes[at] = {std::make_shared<engine::MeshData>(std::move(p.solid.d)),
                                std::make_shared<engine::MeshData>(std::move(p.glow.d))};
          }
          made->done = true;
        }
        const auto it = made->meshes.find(key);
        return it == made->meshes.end() ? nullptr : std::move(it->second[static_cast<std::size_t>(glow)]);
      };
      r.releaseOnUpload = true;
      r.materials.push_back(glow ? windows_ : solid_);
    }
  lampHeads_ = plan.lampHeads;
}

namespace {
Placed PlaceProps(const Terrain& terrain, const ThemeLook& look, const LevelData& level, bool plan) {
  const glm::vec2 lo = terrain.min(), hi = terrain.max();
  Dice dice(level.seed * 7919u + 17u);
  Props props(terrain, look, dice, plan);
  const StationData& st = level.station;
  props.keepOut.push_back({Flat(st.stop.position), 40});
  for (const PassengerPlace& p : st.passengers) props.keepOut.push_back({Flat(p.from), 4});
  for (const CraneData& c : level.cranes) props.keepOut.push_back({Flat(c.body.position), 16});
  for (const TrafficLightData& t : level.trafficLights) props.keepOut.push_back({Flat(t.place.position), 4});
  for (const SignalData& s : level.signals) props.keepOut.push_back({Flat(s.place.position), 9});
  for (const ZoneData& z : level.slowZones) props.keepOut.push_back({Flat(z.place.position), 10});  // the speed board
  for (const TunnelData& t : level.tunnels) {
    props.keepOut.push_back({Flat(t.from.position), 24});
    props.keepOut.push_back({Flat(t.to.position), 24});
  }

  const Track* main = level.FindTrack(level.player.track);
  auto alongMain = [&](float d, float across) {
    const vec3 p = TrackPosition(*main, d), t = TrackTangent(*main, d);
    vec2 side(-t.z, t.x);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : vec2(0, 1);
    return Flat(p) + side * across;
  };

  // Roads: a street beside the line and a road across it at a level crossing.
  if (look.roads && main) {
    const vec3 asphalt = look.night ? vec3(0.12f, 0.12f, 0.13f) : vec3(0.28f, 0.28f, 0.30f);
    const float at = main->length * dice.Range(0.28f, 0.42f);
    const vec2 c = alongMain(at, 0), across = glm::normalize(alongMain(at, 1) - c);
    props.RoadStrip(c - across * 260.0f, c + across * 260.0f, 3.5f, asphalt);
    // The crossing's posts: a white cross on each side, just off the road and clear of the train.
    for (float s : {-1.0f, 1.0f}) {
      const vec2 post = c + across * (s * 6.5f) + glm::normalize(vec2(across.y, -across.x)) * (s * 5.0f);
      const vec3 p = props.Ground(post);
      Shapes& sh = props.At(p).solid;
      sh.Box(p + vec3(0, 1.8f, 0), vec3(0.1f, 1.8f, 0.1f), 0, vec3(0.9f));
      sh.Box(p + vec3(0, 3.2f, 0), vec3(0.9f, 0.12f, 0.05f), 0.785f, vec3(0.9f, 0.1f, 0.1f));
      sh.Box(p + vec3(0, 3.2f, 0), vec3(0.9f, 0.12f, 0.05f), -0.785f, vec3(0.95f));
      props.Lamp(props.Ground(post + across * (s * 4.0f)));
    }
    const float street = -45.0f * (dice.Unit() < 0.5f ? 1.0f : -1.0f);
    for (float d = 0; d + 12 < main->length; d += 12) {
      const vec2 a = alongMain(d, street), b = alongMain(d + 12, street);
      if (terrain.Nearest((a + b) * 0.5f).distance < 14) continue;  // another line runs here
      props.RoadStrip(a, b, 3.0f, asphalt);
    }
    for (float d = 20; d < main->length; d += 45) {
      const vec2 p = alongMain(d, street + (street > 0 ? -5.0f : 5.0f));
      if (props.Clear(p, 0.5f, 8)) props.Lamp(props.Ground(p));
    }
  }

  // Bridges: the line over the river on a deck with railings, on piers down to the bed.
  for (const auto& line : terrain.lines())
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const vec3 a = line[i], b = line[i + 1];
      if (!terrain.Bridged(Flat((a + b) * 0.5f))) continue;
      const vec3 mid = (a + b) * 0.5f, d = b - a;
      const float yaw = std::atan2(d.z, d.x), half = 0.5f * glm::length(d) + 0.05f;
      Shapes& s = props.At(mid).solid;
      const vec3 concrete(0.62f, 0.6f, 0.56f), steel(0.30f, 0.34f, 0.40f);
      s.Box(mid - vec3(0, 0.55f, 0), vec3(half, 0.5f, 2.4f), yaw, concrete);
      const vec3 across(-std::sin(yaw), 0, std::cos(yaw));
      for (float side : {-2.3f, 2.3f}) s.Box(mid + across * side + vec3(0, 0.55f, 0), vec3(half, 0.08f, 0.08f), yaw, steel);
      if (i % 3 == 0) {
        const float bed = terrain.Height(mid.x, mid.z);
        const float h = std::max(0.5f, mid.y - 1.0f - bed);
        s.Box(vec3(mid.x, bed + h * 0.5f - 0.5f, mid.z), vec3(0.8f, h * 0.5f + 0.5f, 2.0f), yaw, concrete * 0.9f);
      }
    }

  // Poles along one side of the line, fences on the farmland.
  if (main) {
    const float poleSide = -8.5f;  // away from the side the main camera watches from
    if (look.poles)
      for (float d = 30; d < main->length; d += 50) {
        const vec2 p = alongMain(d, poleSide);
        if (props.Clear(p, 0.3f, 6.0f)) props.Pole(p);
      }
    if (look.fences)
      for (float side : {-17.0f, 17.0f}) {
        std::vector<vec2> run;
        for (float d = 0; d < main->length; d += 4) {
          const vec2 p = alongMain(d, side);
          if (props.Clear(p, 0.2f, 14.0f)) {
            run.push_back(p);
          } else {
            if (run.size() > 2) props.FenceRun(run);
            run.clear();
          }
        }
        if (run.size() > 2) props.FenceRun(run);
      }
    // Houses of a town stand in rows facing the line.
    if (look.houses > 1.0f)
      for (float side : {-30.0f, 30.0f, -62.0f, 62.0f})
        for (float d = 0; d < main->length; d += 17) {
          if (dice.Unit() < 0.25f) continue;
          const vec2 p = alongMain(d, side + dice.Range(-2, 2));
          const vec3 t = TrackTangent(*main, d);
          if (props.Clear(p, 7.0f, 14.0f)) props.House(p, std::atan2(t.z, t.x), false);
        }
  }

  // The rest is scattered over a band either side of the line, a jittered grid of ten metres.
  const float treeChance = std::min(0.9f, look.trees / 100.0f), houseChance = look.houses / 100.0f * 0.5f,
              rockChance = look.rocks / 100.0f;
  for (float x = lo.x; x < hi.x; x += 10) {
    // The band follows the player's line across x.
    const float offset = -terrain.Across(x, 0) * (terrain.Across(x, 1) - terrain.Across(x, 0) > 0 ? 1.0f : -1.0f);
    for (float across = -340; across < 340; across += 10) {
      const float roll = dice.Unit();
      const vec2 jitter(dice.Range(0, 10), dice.Range(0, 10));
      const vec2 p(x + jitter.x, offset + across + jitter.y);
      if (roll < treeChance) {
        if (props.Clear(p, 3.0f, 10.0f)) props.Tree(p, look.treeKind);
      } else if (roll < treeChance + houseChance) {
        if (props.Clear(p, 9.0f, 16.0f)) {
          const Terrain::Near n = terrain.Nearest(p);
          const float yaw = n.distance < Terrain::kReach ? std::atan2(n.direction.z, n.direction.x) : dice.Range(0, 6.28f);
          props.House(p, yaw, look.theme == Theme::Fields);
        }
      } else if (roll < treeChance + houseChance + rockChance) {
        if (props.Clear(p, 3.0f, 10.0f)) props.Rock(p);
      }
    }
  }

  return {std::move(props.pieces), std::move(props.lampHeads)};
}
}  // namespace

// ---- 4. The station's name, and the night -----------------------------------------------------------

namespace {
// Five by seven letters, a row a string, '#' lit.
struct Glyph {
  char c;
  const char* rows[7];
};
// clang-format off
constexpr Glyph kGlyphs[] = {
  {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}}, {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
  {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}}, {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
  {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}}, {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
  {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}}, {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}}, {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
  {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}}, {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
  {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}}, {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
  {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}}, {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
  {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}}, {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
  {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}}, {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}}, {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
  {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}}, {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
  {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}}, {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
  {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}}, {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
  {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}}, {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
  {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}}, {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
  {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}}, {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}}, {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
  {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}}, {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
  {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};
// clang-format on

const Glyph* GlyphOf(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == upper) return &g;
  return nullptr;  // a space
}
}  // namespace

void Scenery::NameBoard(GameObject& platform, const std::string& name) {
  if (name.empty()) return;
  // The shelter's board: 4.6 x 1.1 at (17.5, 3.4, 0.5) on the platform, its face towards the line (-z).
  constexpr float kBoardWidth = 4.3f, kBoardHeight = 0.9f;
  const float columns = static_cast<float>(name.size()) * 6.0f - 1.0f;
  const float px = std::min(kBoardWidth / columns, kBoardHeight / 7.0f);
  const vec3 origin(17.5f - 0.5f * columns * px, 3.4f + 3.5f * px, 0.5f - 0.1f);
  Shapes s;
  const vec3 ink(0.08f, 0.16f, 0.42f);
  for (std::size_t k = 0; k < name.size(); ++k) {
    const Glyph* g = GlyphOf(name[k]);
    if (!g) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (g->rows[row][col] != '#') continue;
        const vec3 c = origin + vec3((static_cast<float>(k) * 6 + col + 0.5f) * px, -(row + 0.5f) * px, 0);
        const float h = px * 0.5f;
        s.Quad(c + vec3(-h, -h, 0), c + vec3(h, -h, 0), c + vec3(h, h, 0), c + vec3(-h, h, 0), c + vec3(0, 0, 1), ink);
      }
  }
  GameObject& o = w_.CreateObject("StationName", &platform);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.primitive = engine::MeshRenderer::Primitive::Custom;
  r.mesh = std::make_shared<engine::MeshData>(std::move(s.d));
  r.materials.push_back(solid_);
}

// Night: the one place the lamps, the headlights and the windows are switched on. The lights are engine
// Light objects at the lamps and in front of each locomotive; the glass is lit by a bright colour on its
// shared material, the stand-in for a glowing material.
void Scenery::LightUpNight() {
  if (!look_.night) return;
  windows_->SetColor("_EmissionColor", {1.0f, 0.78f, 0.42f, 1});
  lamps_->SetColor("_EmissionColor", {1.0f, 0.88f, 0.6f, 1});
  for (const vec3& head : lampHeads_) {
    GameObject& o = w_.CreateObject("LampLight", root_);
    o.transform().SetPosition(head - vec3(0, 0.4f, 0));
    auto& light = o.AddComponent<engine::Light>();
    light.type = engine::Light::Type::Point;
    light.range = 16.0f;
    light.color = {1.0f, 0.85f, 0.55f, 1};
    light.intensity = 1.4f;
  }
  // The locomotives bring their own headlights (ModelKit), lit whenever the sun is low.
}

}  // namespace content

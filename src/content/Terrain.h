// The ground of a place: natural relief from the theme and the level's seed, laid flat along every track
// and crossing line and under what stands by the line (station, cranes, lights, cameras), raised into a
// hill over each tunnel and carved into a river bed or a sea shore where the theme has water. The line
// itself is never moved: where the ground is higher it is cut, where lower it is an embankment, and where
// the river passes under it a bridge (Bridged) carries it. The same level, theme and seed give the same
// ground on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "content/LevelData.h"
#include "content/Themes.h"
#include "platform/engine/Render.h"

namespace content {

// A small deterministic generator of the place's own, so the scenery never draws from the game's Random.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next();
  float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t state_;
};

class Terrain {
 public:
  Terrain(const LevelData& level, const ThemeLook& look);

  // The nearest line (track or crossing line) to a ground point, looked for within kReach.
  struct Near {
    float distance = 1e9f;  // kReach or more when none is that close
    glm::vec3 point{0.0f};
    glm::vec3 direction{1.0f, 0.0f, 0.0f};  // along the line, flat
  };
  static constexpr float kReach = 80.0f;
  Near Nearest(glm::vec2 p) const;

  float Height(float x, float z) const;
  // Signed distance across the player's line (which runs mostly along x); positive on the sea's or the
  // valley's side.
  float Across(float x, float z) const;
  float waterLevel() const { return waterLevel_; }
  bool hasWater() const { return look_.water != Water::None; }
  // True where a line runs over the river: the stretch a bridge carries.
  bool Bridged(glm::vec2 p) const;
  // Distance from the river's middle (very far when the theme has none).
  float RiverDistance(glm::vec2 p) const;
  glm::vec2 min() const { return min_; }
  glm::vec2 max() const { return max_; }

  // The ground as pieces of about `piece` metres square, in world space.
  std::vector<engine::MeshDataRef> Meshes(float piece = 240.0f) const;
  // How many pieces Meshes(piece) makes, none of them empty, without making them.
  int PieceCount(float piece = 240.0f) const;
  // The same one piece at a time: the heights every piece reads, then piece k (0 ... PieceCount - 1) of
  // them, so only one piece's vertices need be held before it is drawn.
  std::vector<float> GridHeights(float piece = 240.0f) const;
  engine::MeshDataRef PieceMesh(const std::vector<float>& heights, int k, float piece = 240.0f) const;
  // Piece k on every second grid line, for far off where the haze hides the difference: about a quarter
  // of the triangles, its edge the same as the fine piece's so that any two neighbours meet.
  engine::MeshDataRef FarPieceMesh(const std::vector<float>& heights, int k, float piece = 240.0f) const;

  // The samples of every line, a few metres apart.
  const std::vector<std::vector<glm::vec3>>& lines() const { return lines_; }

  // Ground that must stay at the line's height: `radius` round `center`, then easing out.
  struct Flat {
    glm::vec2 center;
    float radius;
    float height;
    bool cap;  // only keep the ground below `height` (a camera looking over it)
  };

 private:
  struct Grid {
    float cell;
    int nx, nz;  // cells across x and z
    int per;     // cells a piece is across
  };
  Grid GridOf(float piece) const;
  struct Piece {
    Grid g;
    int i0, j0, i1, j1;  // its grid lines, [i0, i1] by [j0, j1]
  };
  Piece PieceOf(const std::vector<float>& heights, int k, float piece) const;
  glm::vec3 GridPoint(const std::vector<float>& heights, const Grid& g, int i, int j) const;
  void AddTriangle(engine::MeshData& mesh, const std::array<glm::vec3, 3>& tri, float shade) const;
  float Natural(float x, float z) const;
  float SideOfLine(float x, float z) const;
  float Noise(float x, float z) const;
  glm::vec3 Colour(float x, float z, float h, float slope) const;

  const ThemeLook& look_;
  std::uint32_t seed_;
  glm::vec2 min_, max_;
  float waterLevel_ = -1.5f;
  std::vector<std::vector<glm::vec3>> lines_;
  struct Segment {
    glm::vec3 a, b;
    glm::vec2 lo, hi;  // its flat bounds
  };
  std::vector<Segment> segments_;
  std::vector<std::vector<int>> cells_;  // segment indexes by grid cell
  glm::vec2 gridMin_{0.0f};
  int gridW_ = 0, gridH_ = 0;
  static constexpr float kCell = 40.0f;
  std::vector<glm::vec3> mainLine_;  // the player's first track, for the side of the line
  struct Bore {
    glm::vec3 a, b;
    float width;
  };
  std::vector<Bore> bores_;
  std::vector<Flat> flats_;
  // The river: its crossing of the player's line and its heading there.
  glm::vec2 riverAt_{0.0f}, riverDir_{0.0f, 1.0f};
  float riverPhase_ = 0;
  float side_ = 1;  // which side of the line the sea or the valley lies
};

}  // namespace content

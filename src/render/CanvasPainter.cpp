/*
 * Draws the world's UI canvases and the host overlay as coloured, textured triangles through one
 * GL program. Shapes are turned from canvas units into window pixels by `fit_` and appended to
 * `batch_`, which goes to the GPU when the texture changes or at End. Begin has to come before any
 * shape, since it sets the fit, the blending and the current texture, and End after the last one,
 * or the tail of the batch is not drawn. There is no depth test, so whatever is added later lies
 * on top.
 */
#include "render/CanvasPainter.h"

#include "render/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/GlProgram.h"
#include "platform/engine/World.h"

namespace render {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Positions arrive in window pixels and are mapped to GL's -1 .. 1 range: in a viewport 1280 wide,
// x 960 becomes 0.5. Y is not flipped, so 0 is the bottom edge, as in the canvas.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The white texture leaves the vertex colour as it is, and a font atlas changes only its alpha, so
// shapes and text can share this shader.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Walks one canvas's tree; a canvas nested inside is drawn on its own turn.
template <class F>
void Walk(engine::GameObject& o, const engine::GameObject& root, F&& visit) {
  // An inactive object hides its whole subtree. The object is visited before its children, which
  // puts children on top of their parent.
  if (!o.activeInHierarchy()) return;
  if (&o != &root && o.GetComponent<engine::Canvas>()) return;
  visit(o);
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), root, visit);
}
}  // namespace

CanvasPainter::CanvasPainter(Font& font) : font_(&font) {
  program_ = BuildProgram(kVertex, kFragment);
  uViewport_ = glGetUniformLocation(program_, "uViewport");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The offsets follow the order in which vertices are filled: two floats of position, two of
  // texture coordinate, four of colour. Changing Vertex means changing these calls and the
  // shader's locations together. The vertex array remembers the buffer and the layout, so Begin
  // only has to bind the array.
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  // One opaque white pixel for untextured shapes. Their vertices use texture coordinate 0, 0, and
  // multiplying by white keeps their colour.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps; without this setting the single-level texture
  // would be incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The GL context that made these objects must still be current when the painter is destroyed.
CanvasPainter::~CanvasPainter() {
  for (auto& [size, t] : atlasTextures_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

// Uploads an atlas the first time its pixel size is seen and returns the stored texture from then
// on. The map lookup inserts 0 for a new size, and `t` refers to that entry, so glGenTextures
// below fills the cache directly. Since the key is the size alone, an atlas whose contents changed
// at the same size would not be uploaded again.
unsigned CanvasPainter::AtlasTexture(const FontAtlas& atlas) {
  unsigned& t = atlasTextures_[atlas.pixelSize];
  if (t) return t;
  // White with the coverage as alpha, so one shader draws rects and text.
  std::vector<unsigned char> rgba(atlas.alpha.size() * 4, 255);
  for (std::size_t i = 0; i < atlas.alpha.size(); ++i) rgba[4 * i + 3] = atlas.alpha[i];
  glGenTextures(1, &t);
  // This binding does not disturb triangles already waiting in the batch, because Flush binds
  // `texture_` itself before it draws.
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Sends the waiting triangles in one draw call and empties the batch. The buffer is specified anew
// each time, so batches may differ in size, and an empty batch costs no GL call.
void CanvasPainter::Flush() {
  if (batch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
}

void CanvasPainter::UseTexture(unsigned texture) {
  if (texture == texture_) return;
  // The waiting vertices belong to the old texture, so they must be drawn before `texture_`
  // changes. Each switch between shapes and text therefore costs a draw call, while shapes in a
  // row share one.
  Flush();
  texture_ = texture;
}

void CanvasPainter::Vertex2(vec2 p, vec4 c) { batch_.push_back({p.x, p.y, 0, 0, c.r, c.g, c.b, c.a}); }

// Takes pixels, not canvas units; callers such as Rect convert first. It selects the white texture
// itself, so a triangle after text is never drawn with the atlas.
void CanvasPainter::Triangle(vec2 a, vec2 b, vec2 c, vec4 col) {
  UseTexture(white_);
  Vertex2(a, col);
  Vertex2(b, col);
  Vertex2(c, col);
}

void CanvasPainter::Rect(vec2 min, vec2 max, vec4 c) {
  // An invisible, empty or inside-out rect adds nothing, so callers may pass a bar of zero length.
  if (c.a <= 0 || max.x <= min.x || max.y <= min.y) return;
  const vec2 a = fit_.ToPixels(min), b = fit_.ToPixels(max);
  Triangle(a, {b.x, a.y}, b, c);
  Triangle(a, b, {a.x, b.y}, c);
}

// Fills a convex outline, given in pixels, with a fan of triangles around the average of its
// points. With a feather it adds a fringe outside the edge that fades to nothing, which smooths
// the edge without multisampling. The points must run counter-clockwise, or the fringe would be
// laid inwards. Fewer than three points draw nothing.
void CanvasPainter::Convex(const std::vector<vec2>& outline, vec4 c, float feather) {
  const std::size_t n = outline.size();
  if (n < 3 || c.a <= 0) return;
  vec2 centre(0.0f);
  for (vec2 p : outline) centre += p;
  centre /= static_cast<float>(n);
  // Same colour with no alpha, not transparent black, so the fringe does not darken as it fades.
  const vec4 clear(vec3(c), 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 p = outline[i], q = outline[(i + 1) % n];
    Triangle(centre, p, q, c);
    if (feather <= 0) continue;
    // Out along each corner's own direction, so thin and round shapes keep their edges soft alike.
    auto out = [&](std::size_t k) {
      const vec2 prev = outline[(k + n - 1) % n], here = outline[k], next = outline[(k + 1) % n];
      // The small offset keeps normalize from dividing by zero when neighbouring points coincide,
      // as they do at the corners of a rounded rect with radius 0.
      const vec2 e0 = glm::normalize(here - prev + vec2(1e-6f)), e1 = glm::normalize(next - here + vec2(1e-6f));
      // Turning an edge direction (x, y) into (y, -x) points to its right, which is outwards on a
      // counter-clockwise outline. The sum of both edges' normals bisects the corner; when they
      // cancel out, the point stays where it is.
      vec2 normal = vec2(e0.y, -e0.x) + vec2(e1.y, -e1.x);
      const float len = glm::length(normal);
      return here + (len > 1e-4f ? normal / len : vec2(0.0f)) * feather;
    };
    const vec2 po = out(i), qo = out((i + 1) % n);
    Triangle(p, po, qo, clear);
    // Triangle has just appended three clear vertices in the order given. The first is `p`, on the
    // shape's edge, so it gets the full alpha back while `po` and `qo` stay clear.
    batch_[batch_.size() - 3].a = c.a;
    Triangle(p, qo, q, clear);
    // Here the first and the last vertex, `p` and `q`, lie on the edge; `qo` in the middle remains
    // clear.
    batch_[batch_.size() - 3].a = c.a;
    batch_[batch_.size() - 1].a = c.a;
  }
}

namespace {
// A rounded rect's outline in pixels, counter-clockwise from the bottom edge.
std::vector<vec2> RoundedOutlinePoints(vec2 a, vec2 b, float radius) {
  // The radius can be at most half the shorter side, where the ends become half circles; a 100 by
  // 40 rect asked for 30 gets 20.
  radius = std::clamp(radius, 0.0f, std::min(b.x - a.x, b.y - a.y) * 0.5f);
  // Larger corners get more segments: radius 5 gives 3, radius 20 gives 8, and from 30 on it stays
  // at 12. Below 2 pixels one segment is enough.
  const int steps = radius < 2 ? 1 : std::clamp(static_cast<int>(radius / 2.5f), 3, 12);
  const vec2 centres[4] = {{b.x - radius, a.y + radius}, {b.x - radius, b.y - radius},
                           {a.x + radius, b.y - radius}, {a.x + radius, a.y + radius}};
  std::vector<vec2> pts;
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= steps; ++i) {
      // Each corner sweeps a quarter turn and starts where the one before ended: bottom right from
      // -90 to 0 degrees, then top right, top left and bottom left. The order of `centres` has to
      // match this.
      const float t = -1.5707963f + 1.5707963f * (corner + static_cast<float>(i) / steps);
      pts.push_back(centres[corner] + radius * vec2(std::cos(t), std::sin(t)));
    }
  return pts;
}
}  // namespace

void CanvasPainter::RoundedRect(vec2 min, vec2 max, float radius, vec4 c, float feather) {
  if (c.a <= 0 || max.x <= min.x || max.y <= min.y) return;
  // The corners and the radius are scaled to pixels here, but the feather is passed on as it is,
  // so it is a width in pixels at any window size.
  Convex(RoundedOutlinePoints(fit_.ToPixels(min), fit_.ToPixels(max), radius * fit_.scale), c, feather);
}

void CanvasPainter::RoundedOutline(vec2 min, vec2 max, float radius, float thickness, vec4 c) {
  UseTexture(white_);
  const float t = thickness * fit_.scale;
  const auto outer = RoundedOutlinePoints(fit_.ToPixels(min), fit_.ToPixels(max), radius * fit_.scale);
  const auto inner = RoundedOutlinePoints(fit_.ToPixels(min) + vec2(t), fit_.ToPixels(max) - vec2(t),
                                          std::max(0.0f, radius * fit_.scale - t));
  if (outer.size() != inner.size()) return;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const std::size_t j = (i + 1) % outer.size();
    Triangle(outer[i], outer[j], inner[j], c);
    Triangle(outer[i], inner[j], inner[i], c);
  }
}

void CanvasPainter::Shadow(vec2 min, vec2 max, float radius, float drop, float alpha) {
  // Soft: the fringe fades over as much again as the drop.
  const vec2 d(drop * 0.3f, -drop);
  // At scale 1 a drop of 10 moves the shape 3 to the right and 10 down, and its fringe reaches 12
  // pixels beyond. The feather is multiplied by the scale because RoundedRect takes it in pixels.
  RoundedRect(min + d, max + d, radius, vec4(0, 0, 0, alpha), drop * fit_.scale * 1.2f);
}

// A ring segment between the radii r0 and r1, in pixels, from angle a0 to a1 in radians. Its edges
// have no soft fringe.
void CanvasPainter::Arc(vec2 centre, float r0, float r1, float a0, float a1, vec4 c) {
  // About ten segments per radian: a full turn gets 62, a 100-degree arc 17, and a very short arc
  // still 3.
  const int steps = std::max(3, static_cast<int>(std::abs(a1 - a0) * 10));
  for (int i = 0; i < steps; ++i) {
    const float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
    const vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
    Triangle(centre + r0 * d0, centre + r1 * d0, centre + r1 * d1, c);
    Triangle(centre + r0 * d0, centre + r1 * d1, centre + r0 * d1, c);
  }
}

// Draws the largest circle that fits the middle of the rect. With more than one sector it becomes
// a wheel of alternating colours, turned by `turn` radians, with a rim and a hub; with one it is a
// plain disc in `c`.
void CanvasPainter::Disc(const engine::Rect& r, vec4 c, int sectors, float turn) {
  UseTexture(white_);
  const vec2 centre = fit_.ToPixels(r.center());
  const float radius = std::min(r.size().x, r.size().y) * 0.5f * fit_.scale;
  constexpr int kSteps = 64;
  // The wheel's sectors take turns with a deep blue, so light prize labels read on both.
  const vec4 light = sectors > 1 ? vec4(0.14f, 0.30f, 0.62f, c.a) : c;
  std::vector<vec2> rim;
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = turn + 6.2831853f * i / kSteps, a1 = turn + 6.2831853f * (i + 1) / kSteps;
    // Integer division finds the sector a step belongs to, and odd sectors take the second colour.
    // With 8 sectors each covers 8 of the 64 steps: step 12 gives 12 * 8 / 64 = 1, so it is blue.
    // A sector count that does not divide 64 would give slices of unequal width.
    const vec4 k = sectors > 1 && (i * sectors / kSteps) % 2 ? light : c;
    const vec2 p0 = centre + radius * vec2(std::cos(a0), std::sin(a0));
    const vec2 p1 = centre + radius * vec2(std::cos(a1), std::sin(a1));
    Triangle(centre, p0, p1, k);
    rim.push_back(p0);
  }
  // A fringe fading outwards, so the rim blends into what lies under it.
  for (std::size_t i = 0; i < rim.size(); ++i) {
    const vec2 p = rim[i], q = rim[(i + 1) % rim.size()];
    // Pushes the rim point out by 1.2 pixels whatever the radius: at radius 60 the factor is 1.02,
    // which lands on 61.2.
    const vec2 po = centre + (p - centre) * (1 + 1.2f / radius), qo = centre + (q - centre) * (1 + 1.2f / radius);
    // The same sector formula as for the slices, so each piece of fringe fades from the colour it
    // touches.
    const vec4 k = sectors > 1 && (static_cast<int>(i) * sectors / kSteps) % 2 ? light : c;
    Triangle(p, po, qo, vec4(vec3(k), 0));
    // Restores the alpha of the vertices on the rim, as the fringe in Convex does.
    batch_[batch_.size() - 3].a = k.a;
    Triangle(p, qo, q, vec4(vec3(k), 0));
    batch_[batch_.size() - 3].a = k.a;
    batch_[batch_.size() - 1].a = k.a;
  }
  if (sectors > 1) {  // rim and hub
    Arc(centre, radius * 0.95f, radius, 0, 6.2831853f, vec4(0.98f, 0.9f, 0.6f, c.a));
    std::vector<vec2> hub;
    for (int i = 0; i < 24; ++i)
      hub.push_back(centre + radius * 0.12f * vec2(std::cos(6.2831853f * i / 24), std::sin(6.2831853f * i / 24)));
    Convex(hub, vec4(0.98f, 0.9f, 0.6f, c.a), 1.0f);
  }
}

// Draws a symbol picked by name, built from the small shape helpers below and sized by the shorter
// side of the rect, so it keeps its proportions. An unknown name draws nothing. Parts added later
// in a branch cover the earlier ones.
void CanvasPainter::Icon(const std::string& name, const engine::Rect& r, vec4 c) {
  if (c.a <= 0) return;
  UseTexture(white_);
  // The symbol's own square, -1 .. 1 on each axis.
  const vec2 centre = fit_.ToPixels(r.center());
  const float h = std::min(r.size().x, r.size().y) * 0.5f * fit_.scale;
  // Maps symbol coordinates to pixels: (0, 0) is the rect's centre and (0, 1) half the shorter
  // side above it.
  auto P = [&](float x, float y) { return centre + vec2(x, y) * h; };
  // Unit points must be listed counter-clockwise with y up, because Convex lays its fringe on that
  // assumption.
  auto poly = [&](std::initializer_list<vec2> unit, vec4 col) {
    std::vector<vec2> pts;
    for (vec2 u : unit) pts.push_back(P(u.x, u.y));
    Convex(pts, col, 1.0f);
  };
  auto box = [&](float x0, float y0, float x1, float y1, vec4 col) { poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, col); };
  auto circle = [&](float x, float y, float radius, vec4 col) {
    std::vector<vec2> pts;
    for (int i = 0; i < 24; ++i) pts.push_back(P(x, y) + radius * h * vec2(std::cos(6.2831853f * i / 24), std::sin(6.2831853f * i / 24)));
    Convex(pts, col, 1.0f);
  };
  // Angles are in degrees, counter-clockwise from the right, and the radii are in symbol units.
  auto arc = [&](float x, float y, float r0, float r1, float a0, float a1, vec4 col) {
    Arc(P(x, y), r0 * h, r1 * h, glm::radians(a0), glm::radians(a1), col);
  };
  auto line = [&](vec2 a, vec2 b, float width, vec4 col) {  // pixels
    // `d` is half the width along the line and `n` the same length to its left. Adding `d` at both
    // ends makes the stroke half a width longer there, which closes the joint where two strokes
    // meet. The end points must differ, or there is no direction to normalize.
    const vec2 d = glm::normalize(b - a) * width * 0.5f, n(-d.y, d.x);
    Convex({a - n - d, b - n + d, b + n + d, a + n - d}, col, 1.0f);
  };
  // A quarter of the brightness at the same alpha, so details stay visible whatever colour the
  // symbol is given.
  const vec4 dark(vec3(c) * 0.25f, c.a);
  if (name == "pause") {
    box(-0.55f, -0.7f, -0.15f, 0.7f, c);
    box(0.15f, -0.7f, 0.55f, 0.7f, c);
  } else if (name == "play" || name == "right") {
    poly({{-0.45f, -0.75f}, {0.7f, 0}, {-0.45f, 0.75f}}, c);
  } else if (name == "left") {
    poly({{0.45f, -0.75f}, {0.45f, 0.75f}, {-0.7f, 0}}, c);
  } else if (name == "pointer") {
    poly({{-1, 1}, {0, -1}, {1, 1}}, c);
  } else if (name == "camera") {
    box(-0.35f, 0.3f, 0.2f, 0.65f, c);
    Convex(RoundedOutlinePoints(P(-0.9f, -0.6f), P(0.9f, 0.45f), 0.15f * h), c, 1.0f);
    circle(0, -0.07f, 0.38f, dark);
    circle(0, -0.07f, 0.2f, c);
  } else if (name == "horn") {
    box(-0.85f, -0.22f, -0.25f, 0.22f, c);
    poly({{-0.25f, -0.22f}, {0.45f, -0.7f}, {0.45f, 0.7f}, {-0.25f, 0.22f}}, c);
    arc(0.45f, 0, 0.22f, 0.34f, -50, 50, c);
    arc(0.45f, 0, 0.46f, 0.58f, -50, 50, c);
  } else if (name == "brake") {
    arc(0, 0, 0.5f, 0.66f, 0, 360, c);
    arc(0, 0, 0.78f, 0.92f, 135, 225, c);
    arc(0, 0, 0.78f, 0.92f, -45, 45, c);
    // The bar and the short block under it form an exclamation mark inside the ring.
    box(-0.08f, -0.05f, 0.08f, 0.34f, c);
    box(-0.08f, -0.3f, 0.08f, -0.15f, c);
  } else if (name == "sound") {
    box(-0.85f, -0.28f, -0.45f, 0.28f, c);
    poly({{-0.45f, -0.28f}, {0.05f, -0.75f}, {0.05f, 0.75f}, {-0.45f, 0.28f}}, c);
    arc(0.05f, 0, 0.35f, 0.48f, -50, 50, c);
    arc(0.05f, 0, 0.62f, 0.75f, -50, 50, c);
  } else if (name == "music") {
    circle(-0.3f, -0.5f, 0.3f, c);
    box(-0.04f, -0.5f, 0.1f, 0.8f, c);
    poly({{0.1f, 0.45f}, {0.65f, 0.2f}, {0.65f, 0.45f}, {0.1f, 0.8f}}, c);
  } else if (name == "lock") {
    arc(0, 0.15f, 0.3f, 0.46f, 0, 180, c);
    box(-0.46f, 0.0f, -0.3f, 0.16f, c);
    box(0.3f, 0.0f, 0.46f, 0.16f, c);
    Convex(RoundedOutlinePoints(P(-0.65f, -0.85f), P(0.65f, 0.05f), 0.12f * h), c, 1.0f);
    circle(0, -0.33f, 0.14f, dark);
  } else if (name == "coin") {
    circle(0, 0, 0.9f, c);
    arc(0, 0, 0.55f, 0.68f, 0, 360, vec4(vec3(c) * 0.7f, c.a));
  } else if (name == "gem") {
    poly({{0, -0.85f}, {0.85f, 0.25f}, {0.45f, 0.7f}, {-0.45f, 0.7f}, {-0.85f, 0.25f}}, c);
    poly({{0, -0.85f}, {0.3f, 0.25f}, {-0.3f, 0.25f}}, vec4(glm::mix(vec3(c), vec3(1.0f), 0.4f), c.a));
  } else if (name == "check") {
    // Both strokes share the point (-0.2, -0.5), the bottom of the tick.
    line(P(-0.7f, 0.0f), P(-0.2f, -0.5f), 0.28f * h, c);
    line(P(-0.2f, -0.5f), P(0.75f, 0.6f), 0.28f * h, c);
  } else if (name == "cross") {
    line(P(-0.6f, -0.6f), P(0.6f, 0.6f), 0.26f * h, c);
    line(P(-0.6f, 0.6f), P(0.6f, -0.6f), 0.26f * h, c);
  } else if (name == "throttle") {
    box(-0.12f, -0.9f, 0.12f, 0.9f, dark);
    box(-0.12f, -0.9f, 0.12f, 0.2f, vec4(0.98f, 0.74f, 0.18f, c.a));
    box(-0.5f, 0.1f, 0.5f, 0.4f, c);
  } else if (name == "lever") {
    box(-0.9f, -0.12f, 0.9f, 0.12f, dark);
    box(-0.2f, -0.45f, 0.2f, 0.45f, c);
  } else if (name == "signal") {
    box(-0.08f, -0.95f, 0.08f, 0.0f, c);
    Convex(RoundedOutlinePoints(P(-0.38f, -0.1f), P(0.38f, 0.95f), 0.3f * h), dark, 1.0f);
    circle(0, 0.6f, 0.2f, vec4(0.95f, 0.2f, 0.15f, c.a));
    circle(0, 0.17f, 0.2f, vec4(0.2f, 0.9f, 0.35f, c.a));
  } else if (name == "passenger") {
    circle(0, 0.55f, 0.3f, c);
    Convex(RoundedOutlinePoints(P(-0.5f, -0.9f), P(0.5f, 0.2f), 0.3f * h), c, 1.0f);
  }
}

// Lays the text out in pixels at the current scale and adds one quad per character. `alphaScale`
// fades the label without changing the Text, which Draw uses for disabled buttons. Empty text or a
// size of zero or less draws nothing.
void CanvasPainter::Label(const engine::Text& text, vec2 min, vec2 max, float alphaScale) {
  if (text.text.empty() || text.fontSize <= 0) return;
  const TextLayout layout = font_->LayOut(text, fit_.ToPixels(min), fit_.ToPixels(max), fit_.scale);
  const FontAtlas& atlas = font_->Atlas(layout.pixelSize);
  // Draws any waiting shapes first, so a label stays above the background added before it.
  UseTexture(AtlasTexture(atlas));
  const vec4 c(text.color.r, text.color.g, text.color.b, text.color.a * alphaScale);
  for (const TextLayout::Line& line : layout.lines) {
    // The starting point and baseline are rounded to whole pixels, which keeps glyphs from being
    // blurred by the linear filter.
    float pen = std::round(line.x);
    const float baseY = std::round(line.baseline);
    for (unsigned ch : line.chars) {
      const GlyphQuad q = atlas.Quad(ch, pen, baseY);
      // Two triangles that share the diagonal from (x0, y0) to (x1, y1), with texture corners
      // paired to match.
      const Vertex v[6] = {{q.x0, q.y0, q.u0, q.v0, c.r, c.g, c.b, c.a}, {q.x1, q.y0, q.u1, q.v0, c.r, c.g, c.b, c.a},
                           {q.x1, q.y1, q.u1, q.v1, c.r, c.g, c.b, c.a}, {q.x0, q.y0, q.u0, q.v0, c.r, c.g, c.b, c.a},
                           {q.x1, q.y1, q.u1, q.v1, c.r, c.g, c.b, c.a}, {q.x0, q.y1, q.u0, q.v1, c.r, c.g, c.b, c.a}};
      batch_.insert(batch_.end(), std::begin(v), std::end(v));
    }
  }
}

// Paints the enabled canvases from the lowest sort order up, each as a walk over its tree. It
// reads the widgets and the pointer state in `look` and changes neither, so a press shows here but
// is not acted on.
void CanvasPainter::Draw(engine::World& world, int width, int height, const WidgetLook& look) {
  std::vector<engine::Canvas*> canvases;
  for (engine::Canvas* c : world.Active<engine::Canvas>())
    if (c->enabled()) canvases.push_back(c);
  if (canvases.empty()) return;
  // The stable sort keeps canvases of equal order in the sequence the world lists them, so their
  // stacking does not flicker between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });

  Begin(width, height);
  for (engine::Canvas* canvas : canvases) {
    engine::GameObject& root = canvas->gameObject();
    Walk(root, root, [&](engine::GameObject& o) {
      auto* rt = o.GetComponent<engine::RectTransform>();
      if (!rt) return;
      const engine::Rect r = rt->rect();
      const auto* button = o.GetComponent<engine::Button>();
      const bool disabled = button && (!button->interactable || !button->enabled());
      // Both the place where the press began and the pointer's present place must be inside, so
      // sliding off the button releases its look and sliding on from elsewhere does not press it.
      const bool pressed = button && !disabled && look.held && r.Contains(look.pressedAt) && r.Contains(look.at);
      // A label under a disabled button fades with it.
      const auto* parentButton = o.parent() ? o.parent()->GetComponentInParent<engine::Button>() : nullptr;
      // Only labels use this factor; images of a disabled button are greyed separately below. The
      // search for a button starts at the parent, so it also finds one further up.
      const float fade = disabled || (parentButton && !parentButton->interactable) ? 0.55f : 1.0f;
      // Components are drawn in their own order, so on one object a later component lies over an
      // earlier one.
      for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
          vec4 col = image->color;
          if (pressed) col = vec4(vec3(col) * 0.75f, col.a);
          // Moves the colour 60 % of the way to mid-grey and takes a fifth off the alpha.
          if (disabled) col = vec4(glm::mix(vec3(col), vec3(0.5f), 0.6f), col.a * 0.8f);
          const float turn = glm::roll(o.transform().rotation());  // about the axis out of the screen
          // A pressed button sinks onto its shadow.
          const vec2 sink = pressed ? vec2(0, -std::min(image->shadow, 3.0f)) : vec2(0.0f);
          // Less shadow is left once the button has sunk: with a shadow of 6, the pressed image
          // moves down 3 and its drop shrinks to 1.8.
          const float drop = pressed ? image->shadow * 0.3f : image->shadow;
          // An icon takes precedence: when one is set, the sprite, the corner radius and the
          // shadow are ignored.
          if (!image->icon.empty()) {
            Icon(image->icon, {r.min + sink, r.max + sink}, col);
          } else if (image->sprite == "wheel" || image->sprite == "circle" || image->sprite == "disc") {
            if (drop > 0) {
              const float d = std::min(r.size().x, r.size().y) * 0.5f;
              // A square whose corner radius is half its side is a circle, so the shadow matches
              // the disc, which also fits the shorter side.
              Shadow(r.center() - vec2(d), r.center() + vec2(d), d, drop, 0.35f * col.a);
            }
            Disc({r.min + sink, r.max + sink}, col, image->sprite == "wheel" ? 8 : 1, turn);
          } else {
            if (drop > 0 && col.a > 0) Shadow(r.min, r.max, image->cornerRadius, drop, 0.4f * col.a);
            if (image->cornerRadius > 0)
              RoundedRect(r.min + sink, r.max + sink, image->cornerRadius, col);
            else
              Rect(r.min + sink, r.max + sink, col);
          }
        } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
          Label(*text, r.min, r.max, fade);
        } else if (auto* slider = dynamic_cast<engine::Slider*>(c.get())) {
          const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
          const float dim = slider->interactable ? 1.0f : 0.5f;
          const bool horizontal = slider->direction == engine::Slider::Direction::LeftToRight;
          const vec2 size = r.size();
          const float thick = horizontal ? size.y : size.x;
          // Takes 30 % off each side across the slider's direction, leaving a track 40 % as thick
          // as the rect. A slider 200 by 20 gets an inset of 6 and a track 8 high.
          const vec2 inset = horizontal ? vec2(0, thick * 0.3f) : vec2(thick * 0.3f, 0);
          Rect(r.min + inset, r.max - inset, vec4(0.12f, 0.12f, 0.14f, 0.85f * dim));
          // The filled part ends at the value's share of the length: 0.25 on a slider 200 wide
          // ends 50 from the left. Any other direction than LeftToRight is filled from the bottom
          // up.
          const vec2 end = horizontal ? vec2(r.min.x + size.x * t, r.max.y) : vec2(r.max.x, r.min.y + size.y * t);
          Rect(r.min + inset, end - inset, vec4(0.98f, 0.74f, 0.18f, dim));
          const vec2 knob = horizontal ? vec2(end.x, r.center().y) : vec2(r.center().x, end.y);
          const float k = thick * 0.55f;
          // A dark square a little wider than the slider is thick, with a light one 3 units
          // smaller on each side over it, which leaves a dark border.
          Rect(knob - vec2(k), knob + vec2(k), vec4(0.1f, 0.1f, 0.1f, dim));
          Rect(knob - vec2(k - 3), knob + vec2(k - 3), vec4(0.96f, 0.96f, 0.96f, dim));
        }
      }
      if (button && button == look.focused) {
        const auto* image = o.GetComponent<engine::Image>();
        const float radius = image ? image->cornerRadius : 0.0f;
        RoundedOutline(r.min - vec2(7), r.max + vec2(7), radius + 7, 7, vec4(0.05f, 0.05f, 0.08f, 0.9f));
        RoundedOutline(r.min - vec2(5), r.max + vec2(5), radius + 5, 3, vec4(1, 1, 1, 0.95f));
      }
    });
  }
  End();
}

void CanvasPainter::Begin(int width, int height) {
  // Must be set before any shape, since Rect, Label and the others convert with it as they are
  // called.
  fit_ = CanvasFit::For(vec2(width, height));
  glViewport(0, 0, width, height);
  // Draw order alone decides what covers what, so depth left over from the scene must not reject
  // anything.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Colour blends by the source's alpha, while the alpha channel adds up coverage: half over half
  // gives 0.5 + 0.5 * 0.5 = 0.75. One shared setting would give 0.5 and leave the target more
  // transparent than what was painted.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The batch is empty at this point as long as the previous Begin was closed by End, so the
  // texture can be set without a flush.
  texture_ = white_;
}

void CanvasPainter::End() {
  // Has to come first: the last batch still needs the vertex array and the blending that are
  // switched off next. The depth test stays off, so whoever draws with depth afterwards must
  // enable it.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Draws the share panel, the toast or both in a Begin and End pair of its own, so it must not be
// called inside another pair. The toast goes last and lies over the panel.
void CanvasPainter::Overlay(const HostOverlay& overlay, int width, int height, const WidgetLook& look) {
  if (!overlay.shareOpen && overlay.toast.empty()) return;
  Begin(width, height);
  auto text = [&](const std::string& s, int size, const engine::Rect& r, vec4 colour) {
    engine::Text t;
    t.text = s;
    t.fontSize = size;
    t.color = colour;
    Label(t, r.min, r.max, 1.0f);
  };
  const vec4 white(1.0f), soft(0.85f, 0.88f, 0.92f, 1.0f);
  if (overlay.shareOpen) {
    using H = HostOverlay;
    // Dims the canvas area behind the panel; what was drawn before still shows through at 45 %
    // strength.
    Rect({0, 0}, engine::kReferenceCanvas, vec4(0, 0, 0, 0.55f));
    Rect(H::kPanel.min, H::kPanel.max, vec4(0.13f, 0.16f, 0.22f, 1.0f));
    const float x0 = H::kPanel.min.x + 30, x1 = H::kPanel.max.x - 30;
    text(overlay.shareTitle, 40, {{x0, 460}, {x1, 530}}, white);
    text(overlay.shareSubject, 28, {{x0, 390}, {x1, 440}}, soft);
    text(overlay.shareText, 22, {{x0, 310}, {x1, 380}}, soft);
    // Both buttons are drawn from the rects that HostOverlay defines, with the same pressed rule
    // as the canvas buttons in Draw.
    for (const auto& [r, label] : {std::pair{H::kCopyButton, "Copy link"}, std::pair{H::kCloseButton, "Close"}}) {
      const bool pressed = look.held && r.Contains(look.pressedAt) && r.Contains(look.at);
      Rect(r.min, r.max, pressed ? vec4(0.62f, 0.45f, 0.1f, 1) : vec4(0.95f, 0.68f, 0.16f, 1));
      text(label, 28, r, vec4(0.1f, 0.1f, 0.1f, 1));
    }
  }
  if (!overlay.toast.empty()) {
    Rect(HostOverlay::kToast.min, HostOverlay::kToast.max, vec4(0.05f, 0.05f, 0.05f, 0.85f));
    text(overlay.toast, 26, HostOverlay::kToast, white);
  }
  End();
}

}  // namespace render

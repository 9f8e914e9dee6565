/*
 * Draws one frame of the world with OpenGL: first the sky, then tracks, meshes and particles. Draw
 * gathers everything visible into a list of items, sorts it so that opaque ones come first, and
 * issues one draw call per item. Meshes are uploaded once and cached: primitives in the
 * constructor, custom shapes in CustomOf, and tracks in pieces inside Draw, which also frees the
 * entries whose source is gone. The GL context must be current for construction, drawing and
 * destruction.
 */
#include "desktop/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "desktop/GlProgram.h"
#include "desktop/Meshes.h"
#include "platform/engine/World.h"
#include "platform/splines/Spline.h"

namespace desktop {

namespace {
using glm::vec3;
using glm::vec4;
using Primitive = engine::MeshRenderer::Primitive;

// Each primitive's half size in its object's space (Meshes.h), for its bounding sphere.
constexpr vec3 kHalfExtents[] = {{0.5f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {5.0f, 0.0f, 5.0f},
                                 {0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
// kHalfExtents is indexed by the primitive's value, so this pins both ends of the enum to the
// table.
static_assert(static_cast<int>(Primitive::Box) == 0 && static_cast<int>(Primitive::Custom) == 5);

// The inverse transpose keeps normals perpendicular to their surface when the model is scaled
// unevenly.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vColor;
out vec3 vWorld;
void main() {
  vNormal = mat3(transpose(inverse(uModel))) * aNormal;
  vColor = aColor;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// uLightDir points the way the light travels, hence the minus sign. Fog fades with the square of
// distance times density: at density 0.01 and distance 100, f is about 0.37.
constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 c = vColor * uColor.rgb * (uAmbient + uLightColor * diffuse);
  float d = length(vWorld - uCamPos) * uFogDensity;
  float f = clamp(exp(-d * d), 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, c, f), uColor.a);
}
)";

// The sky: a full-screen triangle, paler towards the horizon (or the fog colour, with fog on).
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

// Unprojects the pixel on the near and far planes to get its view direction. The full sky colour
// is reached at dir.y = 0.4, and everything below the horizon keeps the horizon colour.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float t = clamp(dir.y * 2.5, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uSky, sqrt(t)), 1.0);
}
)";

vec4 ColorOf(const engine::Material& m) {
  if (m.HasColor("_Color")) return m.GetColor("_Color");
  if (m.HasColor("_Tint")) return m.GetColor("_Tint");
  return vec4(1.0f);
}

// Scrambles the bits so that neighbouring seeds give unrelated results; unsigned overflow wraps
// and is intended.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and always below 1.
float Unit(std::uint32_t x) { return static_cast<float>(Hash(x) & 0xffffff) / 16777216.0f; }
}  // namespace

Renderer::Renderer() {
  program_ = BuildProgram(kVertex, kFragment);
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment);
  uSkyInverse_ = glGetUniformLocation(skyProgram_, "uInverseViewProj");
  uSky_ = glGetUniformLocation(skyProgram_, "uSky");
  uHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  // The sky triangle has no vertex attributes, but the core profile still needs a vertex array
  // bound to draw.
  glGenVertexArrays(1, &skyVao_);
  for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Sphere, Primitive::Plane, Primitive::Ribbon})
    primitives_[static_cast<int>(p)] = Upload(PrimitiveMesh(p));
}

Renderer::~Renderer() {
  for (auto& [k, m] : primitives_) Free(m);
  for (auto& [k, c] : customs_) Free(c.mesh);
  for (auto& [k, t] : tracks_)
    for (TrackPiece& piece : t.pieces) Free(piece.mesh);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(program_);
}

Renderer::Mesh Renderer::Upload(const std::vector<float>& vertices) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  // Nine floats per vertex: position, normal and colour, at byte offsets 0, 12 and 24, matching
  // locations 0 to 2 in the vertex shader.
  constexpr GLsizei stride = 9 * sizeof(float);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
  }
  glBindVertexArray(0);
  m.count = static_cast<int>(vertices.size() / 9);
  return m;
}

// Returns the cached upload of this renderer's shape, rebuilding it on first use or when the
// address now belongs to another shape. r.mesh must not be null.
const Renderer::Custom& Renderer::CustomOf(const engine::MeshRenderer& r) {
  Custom& c = customs_[r.mesh.get()];
  // The same address with a dead owner is a new shape.
  if (c.owner.expired() || c.owner.lock() != r.mesh) {
    Free(c.mesh);
    const std::vector<float> v = CustomMesh(*r.mesh);
    // The box starts inside out so that the first vertex sets both corners. Half its diagonal then
    // serves as the radius of a sphere around its centre.
    vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i + 2 < v.size(); i += kFloatsPerVertex) {
      lo = glm::min(lo, vec3(v[i], v[i + 1], v[i + 2]));
      hi = glm::max(hi, vec3(v[i], v[i + 1], v[i + 2]));
    }
    if (v.empty()) lo = hi = vec3(0.0f);
    c = {Upload(v), (lo + hi) * 0.5f, 0.5f * glm::length(hi - lo), r.mesh};
  }
  return c;
}

// Skips zero handles and resets the mesh, so it can be called on one that was never uploaded or is
// already freed.
void Renderer::Free(Mesh& m) {
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  m = {};
}

// Without an enabled camera, or with an empty size, the frame ends after the clear. drawCalls_
// counts the items but not the sky.
void Renderer::Draw(engine::World& world, int width, int height, double realTime) {
  drawCalls_ = 0;
  const engine::RenderSettings& settings = world.renderSettings();
  vec4 sky(0.56f, 0.76f, 0.94f, 1.0f);
  // A skybox prefers _Tint, the reverse of ColorOf's order, so _Color matters only when there is
  // no tint.
  if (settings.skybox)
    sky = settings.skybox->HasColor("_Tint") ? settings.skybox->GetColor("_Tint") : ColorOf(*settings.skybox);
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  engine::Camera* camera = nullptr;
  // The highest depth wins, and among equals the last one visited.
  for (engine::Camera* c : world.Active<engine::Camera>())
    if (c->enabled() && (!camera || c->depth >= camera->depth)) camera = c;
  if (!camera || width <= 0 || height <= 0) return;

  const engine::Transform& ct = camera->transform();
  const vec3 camPos = ct.position();
  glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), camPos) * glm::mat4_cast(ct.rotation()));
  // The world looks down +z; GL's eye looks down -z.
  view = glm::scale(glm::mat4(1.0f), vec3(1, 1, -1)) * view;
  const glm::mat4 proj =
      glm::perspective(glm::radians(camera->fieldOfView), float(width) / float(height),
                       std::max(0.01f, camera->nearClip), std::max(camera->nearClip + 0.1f, camera->farClip));
  const glm::mat4 viewProj = proj * view;

  const vec3 horizon = settings.fog ? vec3(settings.fogColor) : glm::mix(vec3(sky), vec3(1.0f), 0.45f);
  // Turning the depth test off also stops depth writes, so the depth buffer stays clear and
  // everything later draws over the sky.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  glUniform3fv(uSky_, 1, glm::value_ptr(vec3(sky)));
  glUniform3fv(uHorizon_, 1, glm::value_ptr(horizon));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // These defaults apply when no light is enabled; otherwise only the first enabled light is used.
  vec3 lightDir = glm::normalize(vec3(0.4f, -1.0f, 0.6f));
  vec3 lightColor(0.85f);
  for (engine::Light* l : world.Active<engine::Light>()) {
    if (!l->enabled()) continue;
    lightDir = glm::normalize(l->transform().forward());
    lightColor = vec3(l->color) * l->intensity * 0.85f;
    break;
  }
  const vec3 ambient = 0.42f * vec3(1.0f) + 0.12f * vec3(sky);

  glEnable(GL_DEPTH_TEST);
  // The z flip in the view reverses triangle winding; with culling off, both sides are drawn
  // regardless.
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
  glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
  glUniform3fv(uFogColor_, 1, glm::value_ptr(vec3(settings.fogColor)));
  // Zero density makes the shader's fog factor 1, which leaves colours untouched.
  glUniform1f(uFogDensity_, settings.fog ? settings.fogDensity : 0.0f);
  glUniform3fv(uCamPos_, 1, glm::value_ptr(camPos));

  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    vec4 color;
    int queue;
    float distance;
  };
  // Items point into the mesh caches, so a mesh listed here must not be freed or moved before the
  // draw loop ends.
  std::vector<Item> items;

  // A sphere is left out when it lies wholly outside a side of the view, or wholly where the fog has
  // taken every colour (the fog factor exp(-(d density)^2) is below 1/500 past 2.5 / density).
  const glm::mat4 rows = glm::transpose(viewProj);
  // A point is inside when each clip coordinate lies between -w and w, so each side is the last
  // row plus or minus another row.
  std::array<vec4, 6> sides{rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  // With unit normals the plane equation gives a true distance, which inView can compare with a
  // radius.
  for (vec4& p : sides) p /= glm::length(vec3(p));
  // Zero stands for no fog limit; a density of 0.01 ends the view at 250.
  const float fogEnd = settings.fog && settings.fogDensity > 0 ? 2.5f / settings.fogDensity : 0.0f;
  auto inView = [&](vec3 center, float radius) {
    if (fogEnd > 0 && glm::length(center - camPos) - radius > fogEnd) return false;
    for (const vec4& p : sides)
      if (glm::dot(vec3(p), center) + p.w < -radius) return false;
    return true;
  };

  // Tracks still unmarked after the spline loop belong to splines that are gone or inactive, and
  // are freed below.
  for (auto& [id, t] : tracks_) t.seen = false;
  for (splines::Spline* s : world.Active<splines::Spline>()) {
    if (!s->IsInitialized()) continue;
    vec4 ballast(0.45f, 0.4f, 0.34f, 1.0f);
    int queue = 2000;
    auto* mr = s->GetComponent<engine::MeshRenderer>();
    if (mr && mr->primitive == Primitive::Ribbon && mr->sharedMaterial()) {
      ballast = ColorOf(*mr->sharedMaterial());
      queue = mr->sharedMaterial()->renderQueue;
    }
    Track& track = tracks_[s->gameObject().id()];
    track.seen = true;
    const std::uint64_t version = s->transform().worldVersion();
    // Rebuilds only when the length or the transform's version changed, or nothing was built yet.
    if (track.length != s->Length() || track.version != version || track.pieces.empty()) {
      for (TrackPiece& piece : track.pieces) Free(piece.mesh);
      track.pieces.clear();
      constexpr float kPiece = 40.0f;
      const float length = static_cast<float>(s->Length());
      // A length of 100 gives pieces 0-40, 40-80 and 80-100, each culled separately. The second
      // condition gives a zero-length track one piece, so it is not rebuilt every frame.
      for (float from = 0; from < length || track.pieces.empty(); from += kPiece) {
        const std::vector<float> v = TrackMesh(*s, vec3(ballast), from, std::min(from + kPiece, length));
        vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = 0; i + 2 < v.size(); i += kFloatsPerVertex) {
          lo = glm::min(lo, vec3(v[i], v[i + 1], v[i + 2]));
          hi = glm::max(hi, vec3(v[i], v[i + 1], v[i + 2]));
        }
        if (v.empty()) lo = hi = vec3(0.0f);
        track.pieces.push_back({Upload(v), (lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)});
      }
      track.length = s->Length();
      track.version = version;
    }
    // The ballast colour is handed to TrackMesh for the vertices, so the item's colour is white
    // and carries only the alpha.
    for (const TrackPiece& piece : track.pieces)
      if (inView(piece.center, piece.radius))
        items.push_back({&piece.mesh, glm::mat4(1.0f), vec4(1, 1, 1, ballast.a), queue, 0});
  }
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen) {
      ++it;
    } else {
      for (TrackPiece& piece : it->second.pieces) Free(piece.mesh);
      it = tracks_.erase(it);
    }
  }

  for (engine::MeshRenderer* r : world.Active<engine::MeshRenderer>()) {
    if (!r->enabled()) continue;
    if (r->primitive == Primitive::Ribbon && r->GetComponent<splines::Spline>()) continue;  // drawn as track
    const glm::mat4& model = r->transform().localToWorld();
    if (r->primitive == Primitive::Custom) {
      if (!r->mesh) continue;
      const Custom& c = CustomOf(*r);
      // The matrix columns' lengths are the axis scales. Taking the largest keeps the sphere big
      // enough under uneven scaling: scales 1, 3 and 2 triple the radius.
      const float scale = std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
      const vec3 center = vec3(model * vec4(c.center, 1.0f));
      if (c.mesh.count == 0 || !inView(center, c.radius * scale)) continue;
      const engine::MaterialRef m = r->sharedMaterial();
      items.push_back({&c.mesh, model, m ? ColorOf(*m) : vec4(1.0f), m ? m->renderQueue : 2000,
                       glm::length(center - camPos)});
      continue;
    }
    // Primitives are centred on their origin, so the model's translation is the sphere's centre.
    // An unscaled box gets a radius of about 0.87.
    const vec3 half = kHalfExtents[static_cast<int>(r->primitive)];
    const float radius = glm::length(half * vec3(glm::length(vec3(model[0])), glm::length(vec3(model[1])),
                                                 glm::length(vec3(model[2]))));
    if (!inView(vec3(model[3]), radius)) continue;
    const engine::MaterialRef m = r->sharedMaterial();
    items.push_back({&primitives_[static_cast<int>(r->primitive)], model, m ? ColorOf(*m) : vec4(0.8f, 0.8f, 0.8f, 1),
                     m ? m->renderQueue : 2000, glm::length(vec3(model[3]) - camPos)});
  }

  // Particles: cubes from the system's place.
  const Mesh* cube = &primitives_[static_cast<int>(Primitive::Box)];
  // Holds only the systems playing this frame and replaces particleStarts_ afterwards, so a system
  // that stopped starts again from age 0.
  std::map<std::uint64_t, double> starts;
  for (engine::ParticleSystem* p : world.Active<engine::ParticleSystem>()) {
    if (!p->enabled() || !p->isPlaying()) continue;
    const std::uint64_t id = p->gameObject().id();
    const auto found = particleStarts_.find(id);
    const double start = found == particleStarts_.end() ? realTime : found->second;
    starts[id] = start;
    const float duration = std::max(0.1f, p->duration);
    const float age = static_cast<float>(realTime - start);
    const vec3 origin = p->transform().position();
    for (std::uint32_t i = 0; i < 40; ++i) {
      // Seeds depend only on the object and the particle index, so each particle keeps its traits
      // between frames without stored state. The step of 7 leaves room for the offsets 0 to 6 used
      // below.
      const std::uint32_t seed = static_cast<std::uint32_t>(id) * 131u + i * 7u;
      const vec3 dir(Unit(seed) * 2 - 1, Unit(seed + 1) * 1.4f - 0.2f, Unit(seed + 2) * 2 - 1);
      const float speed = 3.0f + 7.0f * Unit(seed + 3);
      vec3 pos, c;
      float size;
      if (p->loop) {
        // An emitter: each puff on its own phase, so the stream is steady; puffs rise, grow and grey.
        const float a = std::fmod(age + Unit(seed + 5) * duration, duration);
        // With duration 2, age 3 and a phase of 0.5, a is 3.5 mod 2 = 1.5 and life is 0.75.
        const float life = a / duration;
        pos = origin + vec3(dir.x * 0.5f, 1.2f + Unit(seed + 6) * 1.3f, dir.z * 0.5f) * a * (speed * 0.3f);
        size = (0.3f + 0.5f * Unit(seed + 4)) * (0.5f + life);
        c = glm::mix(vec3(0.9f), vec3(0.55f), life);
      } else {
        // A burst: thrown out and falling, hot yellow cooling to smoke.
        const float life = std::clamp(age / duration, 0.0f, 1.0f);
        // The fall grows with the square of age: 6 units at age 2. Age is not clamped, so motion
        // continues after life reaches 1.
        pos = origin + dir * speed * age + vec3(0, -1.5f * age * age, 0);
        size = (0.6f + 0.9f * Unit(seed + 4)) * (1.0f - 0.7f * life);
        const vec3 hot(1.0f, 0.85f, 0.25f), warm(0.95f, 0.35f, 0.08f), smoke(0.25f, 0.24f, 0.23f);
        // Reaches warm at life 0.3, then spends the remaining 0.7 turning to smoke.
        c = life < 0.3f ? glm::mix(hot, warm, life / 0.3f) : glm::mix(warm, smoke, (life - 0.3f) / 0.7f);
      }
      const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), pos), vec3(size));
      items.push_back({cube, model, vec4(c, 1.0f), 2500, 0});
    }
  }
  particleStarts_ = std::move(starts);
  // Runs after the items are gathered; any custom mesh among them still has a living owner, so
  // only unused uploads go.
  for (auto it = customs_.begin(); it != customs_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second.mesh);
      it = customs_.erase(it);
    } else {
      ++it;
    }
  }

  // An alpha below 0.999 counts as blended even in a low queue.
  auto blended = [](const Item& i) { return i.queue >= 3000 || i.color.a < 0.999f; };
  // Opaque items come first because blended ones are tested against their depth but write none.
  // The stable sort keeps gathering order for ties.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    const bool ba = blended(a), bb = blended(b);
    if (ba != bb) return !ba;
    if (a.queue != b.queue) return a.queue < b.queue;
    return ba && a.distance > b.distance;  // far to near among blended ones
  });

  bool blending = false;
  for (const Item& i : items) {
    // The sort puts all opaque items first, so this switches at most once, from off to on.
    if (blended(i) != blending) {
      blending = blended(i);
      if (blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
    }
    const glm::mat4 mvp = viewProj * i.model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(i.model));
    glUniform4fv(uColor_, 1, glm::value_ptr(i.color));
    glBindVertexArray(i.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, i.mesh->count);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  // glClear obeys the depth mask, so leaving it off would keep this frame's depth in the next one.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace desktop

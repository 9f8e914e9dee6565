// Index: shapes and helpers; set-up; the frame (camera, lights, what is drawn, shadows, sky, the opaque
// batches, halos, puffs and blended ones).
#include "render/Renderer.h"

#include "render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <string>
#include <utility>

#include "render/GlProgram.h"
#include "render/Meshes.h"
#include "render/Particles.h"
#include "render/SceneShaders.h"
#include "platform/engine/World.h"
#include "platform/splines/Spline.h"

namespace render {

namespace {
using glm::vec3;
using glm::vec4;
using Primitive = engine::MeshRenderer::Primitive;

// Each primitive's half size in its object's space (Meshes.h), for its bounding sphere.
constexpr vec3 kHalfExtents[] = {{0.5f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {5.0f, 0.0f, 5.0f},
                                 {0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
static_assert(static_cast<int>(Primitive::Box) == 0 && static_cast<int>(Primitive::Custom) == 5);

constexpr int kInstanceFloats = 24;  // model matrix, tint, emission
constexpr int kPuffFloats = 8;       // place and size, colour
constexpr float kLeastPixels = 0.6f;  // the radius on screen below which a shape is not drawn
// The shadow map (SceneQuality) spans a circle fitted round the view up to kShadowReach metres ahead; the
// filter hides its texels.
constexpr float kShadowReach = 60.0f;
// Past this many metres the sleepers are under a pixel apart from a cab's height and only shimmer; the
// track is drawn plain (Meshes.h FarTrackMesh).
constexpr float kTrackDetail = 100.0f;

vec4 ColorOf(const engine::Material& m) {
  if (m.HasColor("_Color")) return m.GetColor("_Color");
  if (m.HasColor("_Tint")) return m.GetColor("_Tint");
  return vec4(1.0f);
}
vec4 EmissionOf(const engine::Material& m) {
  return m.HasColor("_EmissionColor") ? vec4(vec3(m.GetColor("_EmissionColor")), 0) : vec4(0.0f);
}
}  // namespace

struct Renderer::Pool {
  explicit Pool(std::uint32_t seed) : puffs(seed) {}
  ParticlePool puffs;
  bool seen = false;
};

// ---- set-up -----------------------------------------------------------------------------------------

Renderer::Renderer(SceneQuality quality) : shadowSize_(std::clamp(quality.shadowSize, 64, 4096)) {
  static_assert(std::size(shaders::kLightCounts) == std::size(decltype(litPrograms_){}));
  for (std::size_t i = 0; i < std::size(litPrograms_); ++i) {
    const std::string fragment =
        "const int kLights = " + std::to_string(shaders::kLightCounts[i]) + ";\n" + shaders::kLitFragment;
    litPrograms_[i] = BuildProgram(shaders::kLitVertex, fragment.c_str());
  }
  program_ = litPrograms_[0];
  shadowProgram_ = BuildProgram(shaders::kShadowVertex, shaders::kShadowFragment);
  const std::string sky =
      "const int kCloudLayers = " + std::to_string(std::clamp(quality.cloudLayers, 1, 2)) + ";\n" + shaders::kSkyFragment;
  skyProgram_ = BuildProgram(shaders::kSkyVertex, sky.c_str());
  puffProgram_ = BuildProgram(shaders::kPuffVertex, shaders::kPuffFragment);
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceVbo_);
  for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Sphere, Primitive::Plane, Primitive::Ribbon})
    primitives_[static_cast<int>(p)] = Upload(PrimitiveMesh(p));

  glGenVertexArrays(1, &puffVao_);
  glGenBuffers(1, &puffVbo_);
  glBindVertexArray(puffVao_);
  glBindBuffer(GL_ARRAY_BUFFER, puffVbo_);
  for (GLuint a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kPuffFloats * sizeof(float),
                          reinterpret_cast<void*>(a * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &shadowFbo_);  // drawn without shadows
    shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

Renderer::~Renderer() {
  for (auto& [k, m] : primitives_) Free(m);
  for (auto& [k, c] : customs_) Free(c.mesh);
  for (auto& [k, t] : tracks_)
    for (TrackPiece& piece : t.pieces) Free(piece);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &puffVbo_);
  glDeleteVertexArrays(1, &puffVao_);
  glDeleteVertexArrays(1, &skyVao_);
  for (unsigned p : litPrograms_) glDeleteProgram(p);
  for (unsigned p : {shadowProgram_, skyProgram_, puffProgram_}) glDeleteProgram(p);
}

int Renderer::Uniform(unsigned program, const char* name) const { return glGetUniformLocation(program, name); }

Renderer::Mesh Renderer::Upload(const std::vector<float>& vertices) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const std::vector<PackedVertex> packed = Pack(vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei stride = sizeof(PackedVertex);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
  for (GLuint a = 3; a < 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.count = static_cast<int>(vertices.size() / kFloatsPerVertex);
  return m;
}

const Renderer::Custom& Renderer::CustomOf(engine::MeshRenderer& r) {
  const engine::MeshDataRef& shape = r.Mesh();
  Custom& c = customs_[shape.get()];
  // The same address with a dead owner is a new shape.
  if (c.owner.expired() || c.owner.lock() != shape) {
    Free(c.mesh);
    const std::vector<float> v = CustomMesh(*shape);
    vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i + 2 < v.size(); i += kFloatsPerVertex) {
      lo = glm::min(lo, vec3(v[i], v[i + 1], v[i + 2]));
      hi = glm::max(hi, vec3(v[i], v[i + 1], v[i + 2]));
    }
    if (v.empty()) lo = hi = vec3(0.0f);
    c = {Upload(v), (lo + hi) * 0.5f, 0.5f * glm::length(hi - lo), shape};
    if (r.releaseOnUpload) {
      auto standIn = std::make_shared<const engine::MeshData>();
      Custom held = std::exchange(c, {});
      customs_.erase(shape.get());
      held.owner = standIn;
      r.mesh = standIn;  // the last hold on the vertices, when the maker let go of them
      Custom& slot = customs_[standIn.get()];
      Free(slot.mesh);  // a gone shape's, should its address have come round again
      return slot = std::move(held);
    }
  }
  return c;
}

void Renderer::Free(Mesh& m) {
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  m = {};
}

void Renderer::Free(TrackPiece& piece) {
  Free(piece.mesh);
  Free(piece.far);
}

// Points the bound mesh's instance attributes at the instances from `firstFloat` of the instance buffer.
void Renderer::PointInstances(std::size_t firstFloat) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  constexpr GLsizei stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 0; a < 6; ++a)
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((firstFloat + a * 4) * sizeof(float)));
}

// ---- the frame --------------------------------------------------------------------------------------

void Renderer::Draw(engine::World& world, int width, int height, double realTime) {
  drawCalls_ = 0;
  shadowCasters_ = 0;
  // The shapes of a world that is gone go before the next world's are uploaded, so a new level does not
  // hold both.
  for (auto it = customs_.begin(); it != customs_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second.mesh);
      it = customs_.erase(it);
    } else {
      ++it;
    }
  }
  const float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(realTime - lastTime_);
  lastTime_ = realTime;
  const engine::RenderSettings& settings = world.renderSettings();
  vec4 sky(0.56f, 0.76f, 0.94f, 1.0f);
  if (settings.skybox)
    sky = settings.skybox->HasColor("_Tint") ? settings.skybox->GetColor("_Tint") : ColorOf(*settings.skybox);
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Camera.
  engine::Camera* camera = nullptr;
  for (engine::Camera* c : world.Active<engine::Camera>())
    if (c->enabled() && (!camera || c->depth >= camera->depth)) camera = c;
  if (!camera || width <= 0 || height <= 0) return;
  const engine::Transform& ct = camera->transform();
  const vec3 camPos = ct.position();
  glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), camPos) * glm::mat4_cast(ct.rotation()));
  // The world looks down +z; GL's eye looks down -z.
  view = glm::scale(glm::mat4(1.0f), vec3(1, 1, -1)) * view;
  const float nearClip = std::max(0.01f, camera->nearClip), farClip = std::max(camera->nearClip + 0.1f, camera->farClip);
  const float aspect = float(width) / float(height);
  const glm::mat4 proj = glm::perspective(glm::radians(camera->fieldOfView), aspect, nearClip, farClip);
  const glm::mat4 viewProj = proj * view;

  // Lights: the sun, then the lamps nearest the camera, which count as the sun goes down.
  const float daylight = std::clamp(settings.sunIntensity, 0.0f, 1.0f);
  const float dusk = 1.0f - daylight;
  vec3 sunDir = glm::normalize(vec3(0.4f, -1.0f, 0.6f));
  vec3 sunColor(0.85f);
  bool haveSun = false;
  struct Lamp {
    vec3 position, direction, color;
    float range, cosHalf, distance;
    bool halo;
  };
  std::vector<Lamp> lamps;
  for (engine::Light* l : world.Active<engine::Light>()) {
    if (!l->enabled()) continue;
    if (l->type == engine::Light::Type::Directional) {
      if (haveSun) continue;
      haveSun = true;
      sunDir = glm::normalize(l->transform().forward());
      sunColor = vec3(l->color) * l->intensity * 0.85f;
    } else if (dusk > 0.01f && l->intensity > 0 && l->range > 0) {
      const vec3 at = l->transform().position();
      const float cosHalf = l->type == engine::Light::Type::Spot
                                ? std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f))
                                : -2.0f;
      lamps.push_back({at, glm::normalize(l->transform().forward()), vec3(l->color) * l->intensity * dusk, l->range,
                       cosHalf, std::max(0.0f, glm::length(at - camPos) - l->range), l->halo});
    }
  }
  sunColor *= daylight;
  std::sort(lamps.begin(), lamps.end(), [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });

  // What is drawn: a sphere is left out when it lies wholly outside a side of the view, or wholly where the
  // fog has taken every colour (the fog factor exp(-(d density)^2) is below 1/500 past 2.5 / density).
  const glm::mat4 rows = glm::transpose(viewProj);
  std::array<vec4, 6> sides{rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (vec4& p : sides) p /= glm::length(vec3(p));
  const float pixelsPerUnit = 0.5f * static_cast<float>(height) / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const float fogEnd = settings.fog && settings.fogDensity > 0 ? 2.5f / settings.fogDensity : 0.0f;
  auto inView = [&](vec3 center, float radius) {
    if (fogEnd > 0 && glm::length(center - camPos) - radius > fogEnd) return false;
    for (const vec4& p : sides)
      if (glm::dot(vec3(p), center) + p.w < -radius) return false;
    return true;
  };
  // A lamp whose reach lies wholly out of view lights nothing that is seen (nor shows its halo), and each
  // lamp shaded costs every pixel.
  std::erase_if(lamps, [&](const Lamp& l) { return !inView(l.position, std::max(l.range, 2.0f)); });
  const int lampCount = std::min<int>(static_cast<int>(lamps.size()), shaders::kMaxLights);

  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    vec4 color, emission;
    int queue;
    float distance;
    bool casts;
    float nearest = 0;  // of the items of its mesh and queue, the distance of the nearest
    bool mirrored = false;  // turned inside out by its model matrix: its faces wind the other way
  };
  std::vector<Item> items, casters;

  // The sun's view: a box round the part of the view nearest the camera, its middle snapped to whole
  // texels so the shadows' edges hold still while the camera moves.
  const float reach = std::min(kShadowReach, fogEnd > 0 ? fogEnd : kShadowReach);
  const bool shadows = shadowFbo_ && haveSun && daylight > 0.02f;
  glm::mat4 lightViewProj(1.0f);
  vec3 lightCentre(0.0f);
  float lightRadius = 0;
  glm::mat4 lightView(1.0f);
  if (shadows) {
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const vec3 forward = glm::normalize(ct.forward());
    // The smallest sphere round the view between the camera and `reach`.
    const float farHalf = reach * tanHalf * std::sqrt(1.0f + aspect * aspect);
    const float along = std::min(reach, 0.5f * (reach + farHalf * farHalf / reach));
    lightRadius = std::sqrt(std::max(0.0f, (reach - along) * (reach - along) + farHalf * farHalf));
    lightRadius = std::max(lightRadius, along);
    const vec3 centre = camPos + forward * along;
    const vec3 upHint = std::abs(sunDir.y) > 0.99f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    lightView = glm::lookAt(vec3(0.0f), sunDir, upHint);
    vec3 c = vec3(lightView * vec4(centre, 1.0f));
    const float texel = 2.0f * lightRadius / shadowSize_;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    lightCentre = c;
    const glm::mat4 lightProj =
        glm::ortho(c.x - lightRadius, c.x + lightRadius, c.y - lightRadius, c.y + lightRadius, -c.z - lightRadius - 150.0f,
                   -c.z + lightRadius);
    lightViewProj = lightProj * lightView;
  }
  auto castsIntoMap = [&](vec3 center, float radius) {
    const vec3 p = vec3(lightView * vec4(center, 1.0f));
    return std::abs(p.x - lightCentre.x) < lightRadius + radius && std::abs(p.y - lightCentre.y) < lightRadius + radius;
  };

  // Tracks, in pieces, rebuilt only when the spline changes.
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
    if (track.length != s->Length() || track.version != version || track.pieces.empty()) {
      for (TrackPiece& piece : track.pieces) Free(piece);
      track.pieces.clear();
      constexpr float kPiece = 40.0f;
      const float length = static_cast<float>(s->Length());
      for (float from = 0; from < length || track.pieces.empty(); from += kPiece) {
        const float to = std::min(from + kPiece, length);
        const std::vector<float> v = TrackMesh(*s, vec3(ballast), from, to);
        vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = 0; i + 2 < v.size(); i += kFloatsPerVertex) {
          lo = glm::min(lo, vec3(v[i], v[i + 1], v[i + 2]));
          hi = glm::max(hi, vec3(v[i], v[i + 1], v[i + 2]));
        }
        if (v.empty()) lo = hi = vec3(0.0f);
        track.pieces.push_back(
            {Upload(v), Upload(FarTrackMesh(*s, vec3(ballast), from, to)), (lo + hi) * 0.5f, 0.5f * glm::length(hi - lo)});
      }
      track.length = s->Length();
      track.version = version;
    }
    for (const TrackPiece& piece : track.pieces)
      if (inView(piece.center, piece.radius)) {
        const float distance = glm::length(piece.center - camPos);
        items.push_back({distance - piece.radius > kTrackDetail ? &piece.far : &piece.mesh, glm::mat4(1.0f),
                         vec4(1, 1, 1, ballast.a), vec4(0.0f), queue, distance, false});
      }
  }
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen) {
      ++it;
    } else {
      for (TrackPiece& piece : it->second.pieces) Free(piece);
      it = tracks_.erase(it);
    }
  }

  // Mesh renderers: those in view are drawn, those in the sun's box cast.
  for (engine::MeshRenderer* r : world.Active<engine::MeshRenderer>()) {
    if (!r->enabled()) continue;
    if (r->primitive == Primitive::Ribbon && r->GetComponent<splines::Spline>()) continue;  // drawn as track
    const glm::mat4& model = r->transform().localToWorld();
    const vec3 scales(glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2])));
    const Mesh* mesh = &primitives_[static_cast<int>(r->primitive)];
    vec3 centre(model[3]);
    float radius = glm::length(kHalfExtents[static_cast<int>(r->primitive)] * scales);
    if (r->primitive == Primitive::Custom) {
      if (!r->Mesh()) continue;
      const Custom& c = CustomOf(*r);
      if (c.mesh.count == 0) continue;
      mesh = &c.mesh;
      centre = vec3(model * vec4(c.center, 1.0f));
      radius = c.radius * std::max({scales.x, scales.y, scales.z});
    }
    const float across = glm::length(glm::vec2(centre.x - camPos.x, centre.z - camPos.z));
    if (across < r->drawBetween.x || across >= r->drawBetween.y) continue;
    const engine::MaterialRef m = r->sharedMaterial();
    const Item item{mesh,
                    model,
                    m ? ColorOf(*m) : vec4(vec3(r->primitive == Primitive::Custom ? 1.0f : 0.8f), 1),
                    m ? EmissionOf(*m) : vec4(0.0f),
                    m ? m->renderQueue : 2000,
                    glm::length(centre - camPos),
                    r->castShadows && r->primitive != Primitive::Plane && r->primitive != Primitive::Ribbon,
                    0.0f,
                    glm::determinant(glm::mat3(model)) < 0};
    const bool opaque = item.queue < 3000 && item.color.a >= 0.999f;
    if (shadows && opaque && item.casts && glm::length(centre - camPos) < reach + 2 * lightRadius &&
        castsIntoMap(centre, radius))
      casters.push_back(item);
    // Less than a pixel across is left out: it would only shimmer.
    if (radius * pixelsPerUnit >= kLeastPixels * std::max(item.distance, nearClip) && inView(centre, radius))
      items.push_back(item);
  }

  // Opaque ones by queue then shape, so each run of one shape is one instanced draw, the runs nearest
  // first so that what they hide is rejected by depth before it is shaded; blended ones after, far to near.
  auto blended = [](const Item& i) { return i.queue >= 3000 || i.color.a < 0.999f; };
  {
    std::map<std::pair<const Mesh*, int>, float> nearest;
    for (const Item& i : items) {
      auto [at, added] = nearest.try_emplace({i.mesh, i.queue}, i.distance);
      if (!added) at->second = std::min(at->second, i.distance);
    }
    for (Item& i : items) i.nearest = nearest[{i.mesh, i.queue}];
  }
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    const bool ba = blended(a), bb = blended(b);
    if (ba != bb) return !ba;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (ba) return a.distance > b.distance;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.mirrored < b.mirrored;
  });
  std::stable_sort(casters.begin(), casters.end(), [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.mirrored < b.mirrored;
  });
  std::vector<float> instances;
  instances.reserve((items.size() + casters.size()) * kInstanceFloats);
  auto pack = [&](const std::vector<Item>& list) {
    for (const Item& i : list) {
      const float* m = glm::value_ptr(i.model);
      instances.insert(instances.end(), m, m + 16);
      instances.insert(instances.end(), {i.color.r, i.color.g, i.color.b, i.color.a, i.emission.r, i.emission.g,
                                         i.emission.b, 0.0f});
    }
  };
  pack(items);
  pack(casters);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
               GL_STREAM_DRAW);
  // Runs of one mesh (and, for blended ones, one each), as [first, end) into a list. Back faces are culled.
  // The eye's view flips z and the sun's does not, so a shape's outside runs clockwise on the screen and
  // counter-clockwise in the sun's map; a mirrored instance's the other way round in each.
  auto eachRun = [&](const std::vector<Item>& list, std::size_t base, bool sunView, auto&& draw) {
    for (std::size_t first = 0; first < list.size();) {
      const Item& run = list[first];
      std::size_t end = first + 1;
      if (!blended(run))
        while (end < list.size() && list[end].mesh == run.mesh && list[end].queue == run.queue &&
               list[end].mirrored == run.mirrored && !blended(list[end]))
          ++end;
      glFrontFace(run.mirrored != sunView ? GL_CCW : GL_CW);
      draw(run, base + first, end - first);
      first = end;
    }
  };

  // Shadows: depth from the sun into the map.
  if (shadows && !casters.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(Uniform(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    eachRun(casters, items.size(), true, [&](const Item& i, std::size_t first, std::size_t count) {
      glBindVertexArray(i.mesh->vao);
      PointInstances(first * kInstanceFloats);
      glDrawArraysInstanced(GL_TRIANGLES, 0, i.mesh->count, static_cast<GLsizei>(count));
    });
    shadowCasters_ = static_cast<int>(casters.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
  }

  // The scene.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // The program with the fewest lights that has room for these; the slots left over shine no colour.
  std::size_t lit = 0;
  while (shaders::kLightCounts[lit] < lampCount) ++lit;
  program_ = litPrograms_[lit];
  glUseProgram(program_);
  glUniformMatrix4fv(Uniform(program_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), vec3(0.5f)) * glm::scale(glm::mat4(1.0f), vec3(0.5f));
  glUniformMatrix4fv(Uniform(program_, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(toTexture * lightViewProj));
  glUniform1f(Uniform(program_, "uShadowOn"), shadows && !casters.empty() ? 1.0f : 0.0f);
  glUniform1f(Uniform(program_, "uShadowLift"), 3.0f * lightRadius / shadowSize_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glUniform1i(Uniform(program_, "uShadowMap"), 0);
  glUniform3fv(Uniform(program_, "uSunDir"), 1, glm::value_ptr(sunDir));
  glUniform3fv(Uniform(program_, "uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform3fv(Uniform(program_, "uAmbient"), 1, glm::value_ptr(vec3(settings.ambientLight)));
  glUniform3fv(Uniform(program_, "uFogColor"), 1, glm::value_ptr(vec3(settings.fogColor)));
  glUniform1f(Uniform(program_, "uFogDensity"), settings.fog ? settings.fogDensity : 0.0f);
  glUniform3fv(Uniform(program_, "uCamPos"), 1, glm::value_ptr(camPos));
  {
    std::array<vec4, shaders::kMaxLights> pos{}, color{};
    std::array<vec3, shaders::kMaxLights> dir{};
    pos.fill(vec4(0, 0, 0, 1));
    for (int i = 0; i < lampCount; ++i) {
      pos[i] = vec4(lamps[i].position, lamps[i].range);
      color[i] = vec4(lamps[i].color, lamps[i].cosHalf);
      dir[i] = lamps[i].direction;
    }
    glUniform4fv(Uniform(program_, "uLightPos"), shaders::kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(Uniform(program_, "uLightColor"), shaders::kMaxLights, glm::value_ptr(color[0]));
    glUniform3fv(Uniform(program_, "uLightDir"), shaders::kMaxLights, glm::value_ptr(dir[0]));
  }
  auto firstBlended = std::find_if(items.begin(), items.end(), blended);
  const std::vector<Item> opaque(items.begin(), firstBlended);
  eachRun(opaque, 0, false, [&](const Item& i, std::size_t first, std::size_t count) {
    glBindVertexArray(i.mesh->vao);
    PointInstances(first * kInstanceFloats);
    glDrawArraysInstanced(GL_TRIANGLES, 0, i.mesh->count, static_cast<GLsizei>(count));
    ++drawCalls_;
  });

  // Sky, after the opaque scene so only what it leaves open is shaded.
  const vec3 horizon = settings.fog ? vec3(settings.fogColor) : glm::mix(vec3(sky), vec3(1.0f), 0.45f);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);  // the sky and the billboards are wound any way
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(Uniform(skyProgram_, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  glUniform3fv(Uniform(skyProgram_, "uSky"), 1, glm::value_ptr(vec3(sky)));
  glUniform3fv(Uniform(skyProgram_, "uHorizon"), 1, glm::value_ptr(horizon));
  glUniform3fv(Uniform(skyProgram_, "uSunDir"), 1, glm::value_ptr(sunDir));
  glUniform3fv(Uniform(skyProgram_, "uSunColor"), 1, glm::value_ptr(glm::max(sunColor, vec3(0.3f))));
  glUniform1f(Uniform(skyProgram_, "uCloudCover"), std::clamp(settings.cloudCover, 0.0f, 1.0f));
  glUniform1f(Uniform(skyProgram_, "uNight"), settings.night ? 1.0f : 0.0f);
  glUniform1f(Uniform(skyProgram_, "uTime"), static_cast<float>(std::fmod(realTime, 10000.0)));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  // Particles: step every playing system's pool (and the puffs of stopped streams as they fade).
  for (auto& [id, pool] : particles_) pool->seen = false;
  std::vector<Puff> puffs;
  for (engine::ParticleSystem* p : world.Active<engine::ParticleSystem>()) {
    if (!p->enabled()) continue;
    const std::uint64_t id = p->gameObject().id();
    std::unique_ptr<Pool>& pool = particles_[id];
    if (!pool) {
      if (!p->isPlaying()) {
        particles_.erase(id);
        continue;
      }
      pool = std::make_unique<Pool>(static_cast<std::uint32_t>(id * 2654435761u));
    }
    pool->seen = true;
    pool->puffs.Step(*p, p->transform().position(), p->transform().up(), p->isPlaying(), dt);
    if (!p->isPlaying() && pool->puffs.empty()) {
      particles_.erase(id);
      continue;
    }
    for (const Puff& puff : pool->puffs.puffs())
      if (inView(puff.position, puff.size)) puffs.push_back(puff);
  }
  std::erase_if(particles_, [](const auto& entry) { return !entry.second->seen; });

  // Halos round the lamps at night, then puffs and blended meshes far to near.
  const glm::mat4 camWorld = glm::inverse(view);
  const vec3 right = glm::normalize(vec3(camWorld[0])), up = glm::normalize(vec3(camWorld[1]));
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  auto drawPuffs = [&](const std::vector<float>& data, bool halo) {
    if (data.empty()) return;
    glUseProgram(puffProgram_);
    glUniformMatrix4fv(Uniform(puffProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(Uniform(puffProgram_, "uRight"), 1, glm::value_ptr(right));
    glUniform3fv(Uniform(puffProgram_, "uUp"), 1, glm::value_ptr(up));
    glUniform3fv(Uniform(puffProgram_, "uFogColor"), 1, glm::value_ptr(vec3(settings.fogColor)));
    glUniform1f(Uniform(puffProgram_, "uFogDensity"), settings.fog ? settings.fogDensity : 0.0f);
    glUniform3fv(Uniform(puffProgram_, "uCamPos"), 1, glm::value_ptr(camPos));
    glUniform1f(Uniform(puffProgram_, "uHalo"), halo ? 1.0f : 0.0f);
    glBindVertexArray(puffVao_);
    glBindBuffer(GL_ARRAY_BUFFER, puffVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(data.size() / kPuffFloats));
    ++drawCalls_;
  };
  std::vector<float> data;
  for (int i = 0; i < lampCount; ++i) {
    const Lamp& l = lamps[i];
    if (!l.halo || !inView(l.position, 2.0f)) continue;
    const float strength = std::min(1.0f, glm::length(l.color));
    data.insert(data.end(), {l.position.x, l.position.y, l.position.z, std::min(3.0f, 1.0f + 0.06f * l.range), l.color.r / strength,
                             l.color.g / strength, l.color.b / strength, 0.8f * strength});
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawPuffs(data, true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  std::sort(puffs.begin(), puffs.end(), [&](const Puff& a, const Puff& b) {
    return glm::length(a.position - camPos) > glm::length(b.position - camPos);
  });
  // Smoke and steam take the light of the scene: full in daylight, dim at night and under cover, where a
  // white cloud would glow as if lit by itself.
  const vec3 ambient(settings.ambientLight);
  const float lightness =
      std::clamp(std::max({ambient.r, ambient.g, ambient.b}) + std::max({sunColor.r, sunColor.g, sunColor.b}), 0.2f, 1.0f);
  data.clear();
  for (const Puff& p : puffs)
    data.insert(data.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r * lightness,
                             p.color.g * lightness, p.color.b * lightness, p.color.a});
  drawPuffs(data, false);

  if (firstBlended != items.end()) {
    glEnable(GL_CULL_FACE);
    glUseProgram(program_);
    eachRun(items, 0, false, [&](const Item& i, std::size_t first, std::size_t count) {
      if (!blended(i)) return;
      glBindVertexArray(i.mesh->vao);
      PointInstances(first * kInstanceFloats);
      glDrawArraysInstanced(GL_TRIANGLES, 0, i.mesh->count, static_cast<GLsizei>(count));
      ++drawCalls_;
    });
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace render

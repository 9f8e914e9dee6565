// What the renderer makes of the engine's state: primitives lit by the light, fog, blended queues and
// particle bursts, in a small yard with a station, a signal and a crane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <glm/gtc/quaternion.hpp>

#include "desktop/TestDisplay.h"
#include "desktop/TestScenes.h"
#include "desktop/Window.h"
#include "platform/engine/World.h"
#include "progress/SharedState.h"

namespace {
using desktop::Picture;
using desktop::Window;
using engine::MeshRenderer;
using glm::vec3;
using glm::vec4;

constexpr float kFrame = 1.0f / 60.0f;

desktop::WindowSettings Hidden() {
  desktop::WindowSettings s;
  s.hidden = true;
  s.soundDevice = false;
  return s;
}

engine::MaterialRef Paint(vec4 c, int queue = 2000) {
  auto m = std::make_shared<engine::Material>();
  m->SetColor("_Color", c);
  m->renderQueue = queue;
  return m;
}

engine::GameObject& Shape(engine::World& w, MeshRenderer::Primitive p, vec3 at, vec3 scale, engine::MaterialRef m,
                          engine::GameObject* parent = nullptr) {
  auto& o = w.CreateObject("Shape", parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(scale);
  auto& r = o.AddComponent<MeshRenderer>();
  r.primitive = p;
  r.materials = {m};
  return o;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SA_NEED_DISPLAY();
    ResetSharedState();
    auto& cam = world.CreateObject("MainCamera");
    cam.transform().SetPosition({-16, 8, -6});
    cam.transform().SetRotation(glm::quatLookAtLH(glm::normalize(vec3(0.75f, -0.3f, 1)), vec3(0, 1, 0)));
    camera = &cam.AddComponent<engine::Camera>();
    auto& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(glm::quatLookAtLH(glm::normalize(vec3(0.5f, -1, 0.8f)), vec3(0, 1, 0)));
    sun.AddComponent<engine::Light>();
  }
  void TearDown() override { ResetSharedState(); }

  Picture Draw(Window& window, int frames = 1) {
    for (int i = 0; i < frames; ++i) window.Step(world, kFrame);
    return window.Capture();
  }
  // Share of sampled pixels for which `match` holds.
  static double Share(const Picture& p, const std::function<bool(int, int, int)>& match) {
    int hits = 0, all = 0;
    for (int y = 0; y < p.height; y += 3)
      for (int x = 0; x < p.width; x += 3, ++all) {
        const std::uint32_t c = p.At(x, y);
        hits += match(int(c >> 16), int((c >> 8) & 0xff), int(c & 0xff));
      }
    return double(hits) / all;
  }

  engine::World world;
  engine::Camera* camera = nullptr;
};

TEST_F(RendererTest, YardWithStationSignalCraneAndABurst) {
  using P = MeshRenderer::Primitive;
  auto grass = Paint({0.36f, 0.62f, 0.27f, 1}), stone = Paint({0.7f, 0.7f, 0.68f, 1}),
       blue = Paint({0.15f, 0.35f, 0.8f, 1});
  auto skin = Paint({0.95f, 0.78f, 0.6f, 1}), dark = Paint({0.15f, 0.15f, 0.17f, 1}),
       red = Paint({0.9f, 0.1f, 0.08f, 1});
  auto yellow = Paint({0.97f, 0.78f, 0.1f, 1}), glass = Paint({0.6f, 0.85f, 1.0f, 0.35f}, 3000);
  Shape(world, P::Plane, {0, 0, 20}, {8, 1, 8}, grass);
  Shape(world, P::Box, {5, 0.6f, 8}, {4, 1.2f, 30}, stone);  // platform
  Shape(world, P::Box, {6, 4, 12}, {3, 0.3f, 8}, glass);     // canopy
  for (int i = 0; i < 6; ++i) {                              // passengers
    auto& body = Shape(world, P::Cylinder, {4.2f + (i % 2) * 1.2f, 2.1f, 2.0f + 2.2f * i}, {0.6f, 0.45f, 0.6f}, blue);
    Shape(world, P::Sphere, {0, 1.6f, 0}, {0.8f, 1.1f, 0.8f}, skin, &body);
  }
  Shape(world, P::Cylinder, {-3, 2.5f, 14}, {0.25f, 2.5f, 0.25f}, dark);  // signal post, head and lamp
  Shape(world, P::Box, {-3, 5.5f, 14}, {0.8f, 1.6f, 0.6f}, dark);
  Shape(world, P::Sphere, {-3, 5.9f, 13.65f}, {0.5f, 0.5f, 0.2f}, red);
  Shape(world, P::Box, {-8, 5, 26}, {0.8f, 10, 0.8f}, yellow);  // crane
  Shape(world, P::Box, {-5, 10, 26}, {8, 0.7f, 0.7f}, yellow);
  Shape(world, P::Box, {0, 1.2f, 4}, {2.4f, 2.2f, 9}, red);  // locomotive: body, boiler, cab
  Shape(world, P::Cylinder, {0, 2.9f, 5.5f}, {1.6f, 2.5f, 1.6f}, dark)
      .transform()
      .SetLocalRotation(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));
  Shape(world, P::Box, {0, 3.6f, 0.5f}, {2.4f, 2.6f, 2.4f}, red);
  Shape(world, P::Box, {0, 0.8f, 30}, {2, 1.6f, 2}, dark);  // obstacle
  auto& burst = world.CreateObject("Explosion");
  burst.transform().SetPosition({0, 2, 30});
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.duration = 1.5f;

  Window window(Hidden());
  auto orange = [](int r, int g, int b) { return r > 200 && g > 60 && g < 160 && b < 80; };
  const double before = Share(Draw(window), orange);
  particles.Play();
  const Picture bursting = Draw(window, 20);
  const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS");
  std::string error;
  if (dir) window.SavePng(std::filesystem::path(dir) / "yard.png", error);
  EXPECT_GT(Share(bursting, orange), before + 0.003);
  // The canopy is see-through: the platform shows under it, tinted.
  EXPECT_GT(Share(bursting, [](int r, int g, int b) { return b > r + 30 && b > 150 && g > 150; }), 0.001);
  particles.Stop();
  EXPECT_NEAR(Share(Draw(window), orange), before, 0.001);
}

TEST_F(RendererTest, AMultisampledFrameIsResolvedWithSoftenedEdges) {
  Shape(world, MeshRenderer::Primitive::Box, {0, 0, 20}, {6, 6, 1}, Paint({1, 0, 0, 1}));
  camera->transform().SetPosition({0, 0, 0});
  camera->transform().SetRotation(glm::angleAxis(glm::radians(10.0f), vec3(0, 0, 1)));  // slanted edges
  auto mixed = [&](int samples) {
    desktop::WindowSettings s = Hidden();
    s.samples = samples;
    Window window(s);
    const Picture p = Draw(window);
    EXPECT_GT(p.At(p.width / 2, p.height / 2) >> 16, 200u);  // the wall, resolved into the picture
    // Pixels part wall, part sky: neither the wall's red nor the sky's blue dominates.
    return Share(p, [](int r, int g, int b) { return r > 60 && b > 60 && r < 200 && b < 200 && g < 170; });
  };
  EXPECT_EQ(mixed(0), 0.0);
  EXPECT_GT(mixed(4), 0.0);
}

TEST_F(RendererTest, ALoopingEmitterKeepsAStreamOfPuffsGoing) {
  camera->transform().SetPosition({0, 0, 0});
  camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
  auto& chimney = world.CreateObject("Chimney");
  chimney.transform().SetPosition({0, -3, 14});
  auto& smoke = chimney.AddComponent<engine::ParticleSystem>();
  smoke.loop = true;
  smoke.duration = 2.0f;
  Window window(Hidden());
  auto grey = [](int r, int g, int b) { return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 110; };
  EXPECT_EQ(Share(Draw(window), grey), 0.0);
  smoke.Play();
  // Puffs in view at several moments of the loop, not only after a start.
  for (int moment = 1; moment <= 4; ++moment) {
    SCOPED_TRACE(moment);
    EXPECT_GT(Share(Draw(window, 25), grey), 0.002);
  }
  std::string error;
  if (const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS"))
    window.SavePng(std::filesystem::path(dir) / "emitter.png", error);
}

TEST_F(RendererTest, DenseFogHidesFarObjectsInTheFogColour) {
  Shape(world, MeshRenderer::Primitive::Box, {0, 0, 200}, {60, 60, 1}, Paint({1, 0, 0, 1}));
  camera->transform().SetPosition({0, 0, 0});
  camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
  Window window(Hidden());
  const auto centre = [&] {
    const Picture p = Draw(window);
    return p.At(p.width / 2, p.height / 2);
  };
  EXPECT_GT(centre() >> 16, 150u);  // clear air: the red wall
  world.renderSettings().fog = true;
  world.renderSettings().fogColor = {0.5f, 0.5f, 0.5f, 1};
  world.renderSettings().fogDensity = 0.05f;
  const std::uint32_t fogged = centre();
  EXPECT_NEAR(double(fogged >> 16), 128, 3);
  EXPECT_NEAR(double(fogged & 0xff), 128, 3);
}

// What the camera cannot see is not drawn: behind it, beside the view, or past where the fog has taken
// every colour; what it can see is, even a large thing whose middle is out of view.
TEST_F(RendererTest, OnlyWhatTheCameraCanSeeIsDrawn) {
  camera->transform().SetPosition({0, 2, 0});
  camera->transform().SetRotation(glm::quat(1, 0, 0, 0));  // looking along +z
  world.renderSettings().fog = true;
  world.renderSettings().fogColor = {0.5f, 0.5f, 0.5f, 1};
  world.renderSettings().fogDensity = 0.01f;  // nothing left past 250
  Window window(Hidden());
  Draw(window);
  const int empty = window.sceneDrawCalls();
  const auto paint = Paint({0.8f, 0.2f, 0.2f, 1});
  struct Case {
    const char* what;
    vec3 at, scale;
    int drawn;
    glm::vec2 between{0.0f, std::numeric_limits<float>::infinity()};
  };
  const Case cases[] = {{"ahead", {0, 0, 30}, {2, 2, 2}, 1},
                        {"behind", {0, 0, -30}, {2, 2, 2}, 0},
                        {"far off to the side", {200, 0, 30}, {2, 2, 2}, 0},
                        {"lost in the fog", {0, 0, 300}, {2, 2, 2}, 0},
                        {"a long wall through the view, centred behind", {0, 0, -100}, {4, 4, 260}, 1},
                        {"nearer than it is drawn from", {0, 0, 30}, {2, 2, 2}, 0, {40, 1000}},
                        {"within the distances it is drawn at, heights aside", {0, 12, 30}, {2, 2, 2}, 1, {25, 31}},
                        {"as far as it is drawn to", {0, 0, 30}, {2, 2, 2}, 0, {0, 30}}};
  for (const Case& c : cases) {
    auto& o = Shape(world, MeshRenderer::Primitive::Box, c.at, c.scale, paint);
    o.GetComponent<MeshRenderer>()->drawBetween = c.between;
    Draw(window);
    EXPECT_EQ(window.sceneDrawCalls() - empty, c.drawn) << c.what;
    world.Destroy(o);
    Draw(window);
  }
}

// A shape given up on upload is held by the driver alone, and drawn the same from then on; one that is not
// keeps its vertices.
TEST_F(RendererTest, AShapeGivenUpOnUploadIsStillDrawn) {
  camera->transform().SetPosition({0, 2, 0});
  camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
  Window window(Hidden());
  auto wall = [](float x) {
    auto m = std::make_shared<engine::MeshData>();
    const vec3 a(x, -3, 20), b(x, 5, 20), c(x + 6, 5, 20), d(x + 6, -3, 20);
    m->positions = {a, b, c, a, c, d};
    m->colors.assign(6, vec3(0.9f, 0.1f, 0.1f));
    return m;
  };
  std::weak_ptr<engine::MeshData> given, kept;
  for (bool release : {true, false}) {
    auto& o = world.CreateObject(release ? "Given" : "Kept");
    auto& r = o.AddComponent<MeshRenderer>();
    r.primitive = MeshRenderer::Primitive::Custom;
    r.releaseOnUpload = release;
    auto shape = wall(release ? -7.0f : 1.0f);
    (release ? given : kept) = shape;
    r.makeMesh = [shape]() mutable { return std::exchange(shape, nullptr); };
  }
  // Red anywhere along the middle row between x0 and x1.
  auto red = [](const Picture& p, int x0, int x1) {
    for (int x = x0; x < x1; x += 2) {
      const std::uint32_t c = p.At(x, p.height / 2);
      if (int(c >> 16) > 120 && int((c >> 8) & 0xff) < 60 && int(c & 0xff) < 60) return true;
    }
    return false;
  };
  const Picture first = Draw(window);
  EXPECT_TRUE(given.expired());
  EXPECT_FALSE(kept.expired());
  const Picture later = Draw(window, 3);
  for (const Picture* p : {&first, &later}) {
    EXPECT_TRUE(red(*p, 0, p->width / 2)) << "the given-up wall, left of the middle";
    EXPECT_TRUE(red(*p, p->width / 2, p->width)) << "the kept wall, right of the middle";
  }
}

// Back faces are culled, so a shape's triangles show from the side they are wound to face; mirrored, a
// shape still shows its outside. In the sun's view too: a roof facing the sun casts its shadow.
TEST_F(RendererTest, ShapesShowOnlyTheSideTheirTrianglesFace) {
  camera->transform().SetPosition({0, 2, 0});
  camera->transform().SetRotation(glm::quat(1, 0, 0, 0));  // looking along +z
  Window window(Hidden());
  // A red square across the middle of the view, its corners a, b, c, d round clockwise as the camera sees
  // them; reversed, it faces away.
  auto wall = [](bool reversed) {
    auto m = std::make_shared<engine::MeshData>();
    const vec3 a(-3, -1, 20), b(-3, 5, 20), c(3, 5, 20), d(3, -1, 20);
    m->positions = reversed ? std::vector<vec3>{a, c, b, a, d, c} : std::vector<vec3>{a, b, c, a, c, d};
    m->colors.assign(6, vec3(0.9f, 0.1f, 0.1f));
    return m;
  };
  auto redInTheMiddle = [](const Picture& p) {
    const std::uint32_t c = p.At(p.width / 2, p.height / 2);
    return int(c >> 16) > 120 && int((c >> 8) & 0xff) < 60;
  };
  struct Case {
    const char* what;
    bool reversed;
    float xScale;
    bool seen;
  };
  const Case cases[] = {{"facing the camera", false, 1, true},
                        {"facing away", true, 1, false},
                        {"facing the camera, mirrored", false, -1, true},
                        {"facing away, mirrored", true, -1, false}};
  for (const Case& c : cases) {
    auto& o = world.CreateObject("Wall");
    o.transform().SetLocalScale({c.xScale, 1, 1});
    auto& r = o.AddComponent<MeshRenderer>();
    r.primitive = MeshRenderer::Primitive::Custom;
    r.mesh = wall(c.reversed);
    EXPECT_EQ(redInTheMiddle(Draw(window)), c.seen) << c.what;
    world.Destroy(o);
  }

  // A roof over grey ground, seen from above; the sun shines on its top.
  camera->transform().SetPosition({0, 14, -4});
  camera->transform().SetRotation(glm::quatLookAtLH(glm::normalize(vec3(0, -1, 1)), vec3(0, 1, 0)));
  Shape(world, MeshRenderer::Primitive::Plane, {0, 0, 10}, {4, 1, 4}, Paint({0.7f, 0.7f, 0.7f, 1}));
  auto roof = std::make_shared<engine::MeshData>();
  const vec3 a(-2, 3, 8), b(-2, 3, 12), c(2, 3, 12), d(2, 3, 8);
  roof->positions = {a, b, c, a, c, d};
  roof->colors.assign(6, vec3(0.2f, 0.4f, 0.9f));
  auto& o = world.CreateObject("Roof");
  auto& r = o.AddComponent<MeshRenderer>();
  r.primitive = MeshRenderer::Primitive::Custom;
  r.mesh = roof;
  auto shade = [](int red, int g, int b) { return red < 110 && std::abs(red - g) < 12 && std::abs(g - b) < 12; };
  const double shadowed = Share(Draw(window), shade);
  r.castShadows = false;
  const double unshadowed = Share(Draw(window), shade);
  EXPECT_GT(shadowed, unshadowed + 0.002);  // the shadow is about 0.4% of the picture
}

// At night the lamps carry the picture: the ground under a lamp and ahead of a headlight is lit by them
// and goes dark when they are switched off, a lit window shines in its own colour either way, and the
// same lamps by day add nothing.
TEST(NightRendererTest, LampsAndHeadlightsLightTheNightAndLitWindowsShine) {
  SA_NEED_DISPLAY();
  ResetSharedState();
  engine::World world;
  world.BuildNow(desktop_test::BuildNightYard);
  Window window(Hidden());
  auto draw = [&] {
    window.Step(world, kFrame);
    return window.Capture();
  };
  // Mean brightness over a small square of the picture.
  auto bright = [](const Picture& p, int cx, int cy) {
    double sum = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
      for (int x = cx - 6; x <= cx + 6; ++x) {
        const std::uint32_t c = p.At(x, y);
        sum += int(c >> 16) + int((c >> 8) & 0xff) + int(c & 0xff);
      }
    return sum / (13.0 * 13.0 * 3.0);
  };
  auto* lamp = world.Find("Lamp")->GetComponent<engine::Light>();
  auto* beam = world.Find("Headlight")->GetComponent<engine::Light>();
  const Picture lit = draw();
  if (const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS")) {
    std::string error;
    window.SavePng(std::filesystem::path(dir) / "night.png", error);
  }
  lamp->SetEnabled(false);
  beam->SetEnabled(false);
  const Picture dark = draw();
  // Where the lamp's pool and the beam fall on the ground, and the lit window, in a 1280 x 720 picture.
  struct Spot {
    const char* what;
    int x, y;
  };
  ASSERT_EQ(lit.width, 1280);
  for (const Spot& spot : {Spot{"under the lamp", 380, 360}, Spot{"in the beam", 610, 330}}) {
    SCOPED_TRACE(spot.what);
    EXPECT_GT(bright(lit, spot.x, spot.y), bright(dark, spot.x, spot.y) + 8);
  }
  EXPECT_GT(dark.At(741, 250) >> 16, 180u);  // the lit window, with every lamp off
  world.renderSettings().sunIntensity = 1.0f;  // day: the lamps add nothing
  const Picture dayDark = draw();
  lamp->SetEnabled(true);
  beam->SetEnabled(true);
  const Picture dayLit = draw();
  EXPECT_NEAR(bright(dayLit, 610, 330), bright(dayDark, 610, 330), 1.0);
  ResetSharedState();
}

}  // namespace

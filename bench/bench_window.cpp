// Frame time of the window at 1280 x 720 in a level, against the floor of the same drawn frames: the
// same world stepped and drawn in the same window with its camera turned to the empty sky, so next to
// nothing of the scene is in view (measured interleaved in the same run); and the process's peak memory.
// Aim, on this machine's software renderer at 1280 x 720: every level's frame within 16.7 ms (60 fps), and
// the window's peak memory within 200 MB in every one of the game's levels, each level's peak counted from
// a fresh start, so a run of all of them reports each as a process of its own would.
//
// The level: an 800-unit track, a three-car train driven along it, 240 pieces of scenery (boxes,
// cylinders, spheres), fog, a light, a HUD canvas with a slider, four buttons and labels. Needs a display:
// run it under Xvfb (`xvfb-run -a build/default/bench/bench_window`) for the software renderer, or on a
// desktop for the GPU; the renderer's name is printed. Also: frames of the game's own levels, and the
// hidden window's memory over many frames.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>

#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "desktop/Window.h"
#include "progress/SharedState.h"
#include "platform/engine/World.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Spline.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Drive : public engine::Component {
 public:
  splines::Spline* track = nullptr;
  float distance = 0;
  void Update() override {
    if (!track || !track->EnsureInitialized()) return;
    distance = std::fmod(distance + 12.0f * engine::Time::deltaTime(), track->Length() - 40);
    for (int i = 0; i < transform().childCount(); ++i) {
      const float d = distance + 11.0f * static_cast<float>(i);
      engine::Transform& car = transform().GetChild(i);
      car.SetPosition(track->PositionAtDistance(d) + glm::vec3(0, 2, 0));
      car.SetRotation(glm::quatLookAtLH(track->TangentAtDistance(d), glm::vec3(0, 1, 0)));
    }
  }
};

engine::MaterialRef Paint(glm::vec4 c) {
  auto m = std::make_shared<engine::Material>();
  m->SetColor("_Color", c);
  return m;
}

void BuildLevel(engine::World& w) {
  using P = engine::MeshRenderer::Primitive;
  auto add = [&](P p, glm::vec3 at, glm::vec3 scale, engine::MaterialRef m,
                 engine::GameObject* parent = nullptr) -> engine::GameObject& {
    auto& o = w.CreateObject("Shape", parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.primitive = p;
    r.materials = {m};
    return o;
  };
  w.renderSettings().fog = true;
  w.renderSettings().fogColor = {0.75f, 0.82f, 0.9f, 1};
  w.renderSettings().fogDensity = 0.004f;
  w.CreateObject("Sun").AddComponent<engine::Light>().transform().SetRotation(
      glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -1, 0.6f)), glm::vec3(0, 1, 0)));

  auto& line = w.CreateObject("MainLine");
  auto& track = line.AddComponent<splines::Spline>();
  const glm::vec3 points[] = {{0, 0, 0}, {200, 0, 0}, {400, 0, 60}, {600, 0, 60}, {800, 0, 0}};
  for (const glm::vec3& p : points) {
    auto& cp = w.CreateObject("cp", &line);
    cp.transform().SetPosition(p);
    cp.AddComponent<splines::ControlPoint>();
  }
  add(P::Plane, {400, -0.1f, 30}, {100, 1, 40}, Paint({0.36f, 0.62f, 0.27f, 1}));
  auto red = Paint({0.85f, 0.12f, 0.1f, 1}), grey = Paint({0.6f, 0.6f, 0.62f, 1}),
       green = Paint({0.2f, 0.45f, 0.2f, 1});
  for (int i = 0; i < 240; ++i) {
    const float x = 3.3f * i, z = (i % 2 ? 25.0f : -25.0f) + (i % 7);
    add(i % 3 == 0 ? P::Cylinder : i % 3 == 1 ? P::Box : P::Sphere, {x, 2, z}, {2, 4, 2}, i % 2 ? grey : green);
  }
  auto& train = w.CreateObject("Train");
  train.AddComponent<Drive>().track = &track;
  for (int c = 0; c < 3; ++c) {
    auto& car = w.CreateObject("Car", &train);
    add(P::Box, {0, 0, 0}, {3, 3.5f, 10}, red, &car);
  }
  auto& cam = w.CreateObject("MainCamera", &train.transform().GetChild(0).gameObject());
  cam.transform().SetLocalPosition({-12, 9, -25});
  cam.transform().SetLocalRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -0.3f, 1)), glm::vec3(0, 1, 0)));
  cam.AddComponent<engine::Camera>();

  auto& hud = w.CreateObject("HUD");
  hud.AddComponent<engine::Canvas>();
  auto& slider = w.CreateObject("Throttle", &hud);
  slider.AddComponent<engine::RectTransform>().position = {500, -200};
  slider.AddComponent<engine::Image>();
  slider.AddComponent<engine::Slider>().SetValue(0.5f);
  for (int b = 0; b < 4; ++b) {
    auto& button = w.CreateObject("Button", &hud);
    auto& rt = button.AddComponent<engine::RectTransform>();
    rt.position = {-540.0f + 130.0f * b, 300};
    rt.size = {120, 60};
    button.AddComponent<engine::Image>().color = {0.1f, 0.3f, 0.6f, 0.9f};
    button.AddComponent<engine::Button>();
    auto& label = w.CreateObject("Label", &button);
    label.AddComponent<engine::RectTransform>().stretch = true;
    label.AddComponent<engine::Text>().text = "Button " + std::to_string(b + 1);
  }
}

// Processor time of every thread of the process so far, in seconds: the software renderer shades on
// threads of its own, so this counts the work of a frame however busy the machine is, where the wall
// clock counts the wait for a core as well.
double ProcessSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The machine's load over the last minute, printed with each figure: shared cores make the frame slower.
double Load() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// A line of /proc/self/status ("VmHWM", "VmRSS") in MB; -1 where there is none.
double StatusMegabytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double kb = -1;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb < 0 ? -1 : kb / 1024.0;
}

// The process's peak since the last FreshPeak(): the kernel's own record, which getrusage never lowers.
double PeakMegabytes() {
  const double hwm = StatusMegabytes("VmHWM");
  if (hwm >= 0) return hwm;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Hands freed memory back and restarts the process's peak from what it holds now, so a benchmark run
// after others reports its own peak, as in a fresh process, not the worst of those before it (where the
// kernel cannot reset it, the figure stays the process's whole peak).
void FreshPeak() {
  malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

std::unique_ptr<desktop::Window> OpenWindow(benchmark::State& state, bool hidden = false) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return nullptr;
  }
  desktop::WindowSettings s;
  s.soundDevice = false;
  s.vsync = false;
  s.hidden = hidden;
  try {
    auto window = std::make_unique<desktop::Window>(s);
    state.SetLabel(window->glRenderer());
    return window;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

void BM_WindowFrame(benchmark::State& state) {
  FreshPeak();
  auto window = OpenWindow(state);
  if (!window) return;
  engine::World world;
  world.BuildNow(BuildLevel);
  for (int i = 0; i < 30; ++i) window->Step(world, kFrame);
  for (auto _ : state) window->Step(world, kFrame);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

// The offscreen window the screenshots and the tests use (hidden, never swapped): its memory must stay
// flat over many frames, as the shown window's does.
void BM_HiddenWindowFrame(benchmark::State& state) {
  FreshPeak();
  auto window = OpenWindow(state, true);
  if (!window) return;
  engine::World world;
  world.BuildNow(BuildLevel);
  for (int i = 0; i < 30; ++i) window->Step(world, kFrame);
  const double before = PeakMegabytes();
  for (auto _ : state) window->Step(world, kFrame);
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_HiddenWindowFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

double g_levelPeak = 0;
int g_levelPeakLevel = 0;
// Each level's frame from its last run, the one reported: the library's first, shorter runs of a
// benchmark are only its estimate of how many iterations to time.
std::map<int, double> g_levelFrameMs;

// The game's own gameplay scene, level N with the first train, driven by the autopilot: what a player's
// window draws (every model, the grass, the HUD), from ten seconds in.
void BM_GameLevelFrame(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  const int level = static_cast<int>(state.range(0));
  ResetSharedState();
  FreshPeak();
  const double base = StatusMegabytes("VmRSS");
  // Only the level played is read, as the game reads it, and inside the level's own peak.
  const content::GameplayLevels levels = content::LoadLevel(content::LevelsFolder(), level);
  double firstFrame = 0;
  {
    engine::World world;
    world.BuildNow([&](engine::World& w) { content::BuildGameplayScene(w, levels, {level, 1}); });
    content::Autopilot pilot(*levels.levels[static_cast<std::size_t>(level - 1)]);
    for (int i = 0; i < 600; ++i) {
      pilot.Act(world);
      window->Step(world, kFrame);
      if (i == 0) firstFrame = StatusMegabytes("VmHWM");
    }
    const double cpuBefore = ProcessSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
      pilot.Act(world);
      window->Step(world, kFrame);
    }
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double frameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count() / frames;
    g_levelFrameMs[level] = frameMs;
    state.counters["all_threads_cpu_ms"] = (ProcessSeconds() - cpuBefore) * 1e3 / frames;
    state.counters["load"] = Load();
    state.counters["objects"] = static_cast<double>(world.objectCount());
  }
  ResetSharedState();
  // The level's own peak (target: at most 200 MB), from a process holding only the window and what the
  // levels before left; and how much of it the level itself added.
  const double peak = PeakMegabytes();
  state.counters["peak_MB"] = peak;
  state.counters["level_growth_MB"] = peak - base;
  state.counters["first_frame_peak_MB"] = firstFrame;
  if (peak > g_levelPeak) {
    g_levelPeak = peak;
    g_levelPeakLevel = level;
  }
}
BENCHMARK(BM_GameLevelFrame)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// Chunks of frames looking ahead and looking up at the sky, interleaved so both see the same machine. One
// world for both: the window keeps its meshes from frame to frame, and a second world would make it drop
// them.
double g_ratio = 0, g_windowMs = 0, g_floorMs = 0, g_peak = 0;
std::string g_renderer;
void BM_WindowAgainstEmptyView(benchmark::State& state) {
  FreshPeak();
  auto window = OpenWindow(state);
  if (!window) return;
  g_renderer = window->glRenderer();
  engine::World world;
  world.BuildNow(BuildLevel);
  engine::Transform& camera = world.Find("MainCamera")->transform();
  const glm::quat ahead = camera.localRotation();
  const glm::quat sky = glm::quatLookAtLH(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
  for (int i = 0; i < 30; ++i) window->Step(world, kFrame);
  using Clock = std::chrono::steady_clock;
  double windowSeconds = 0, floorSeconds = 0;
  std::int64_t frames = 0;
  int aheadCalls = 0, skyCalls = 0;
  for (auto _ : state) {
    camera.SetLocalRotation(ahead);
    const auto a = Clock::now();
    for (int i = 0; i < 10; ++i) window->Step(world, kFrame);
    const auto b = Clock::now();
    aheadCalls = window->sceneDrawCalls();
    camera.SetLocalRotation(sky);
    for (int i = 0; i < 10; ++i) window->Step(world, kFrame);
    const auto c = Clock::now();
    skyCalls = window->sceneDrawCalls();
    windowSeconds += std::chrono::duration<double>(b - a).count();
    floorSeconds += std::chrono::duration<double>(c - b).count();
    frames += 10;
    state.SetIterationTime(std::chrono::duration<double>(b - a).count());
  }
  g_windowMs = windowSeconds / frames * 1e3;
  g_floorMs = floorSeconds / frames * 1e3;
  g_ratio = windowSeconds / floorSeconds;
  g_peak = PeakMegabytes();
  state.counters["window_ms"] = g_windowMs;
  state.counters["empty_view_ms"] = g_floorMs;
  state.counters["draw_calls"] = aheadCalls;
  state.counters["empty_view_draw_calls"] = skyCalls;
  state.counters["ratio"] = g_ratio;
  state.counters["peak_MB"] = g_peak;
}
BENCHMARK(BM_WindowAgainstEmptyView)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ratio > 0)
    std::printf(
        "%s: window frame %.2f ms (%.0f fps), the same frame with nothing in view %.2f ms; ratio %.2fx; peak memory "
        "%.0f MB\n",
        g_renderer.c_str(), g_windowMs, 1e3 / g_windowMs, g_floorMs, g_ratio, g_peak);
  const auto slowest = std::max_element(g_levelFrameMs.begin(), g_levelFrameMs.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
  if (g_levelPeakLevel > 0 && slowest != g_levelFrameMs.end())
    std::printf(
        "game levels: slowest frame %.1f ms (level %d), aim <= 16.7 ms; peak memory %.0f MB at most (level %d), aim "
        "<= 200 MB\n",
        slowest->second, slowest->first, g_levelPeak, g_levelPeakLevel);
  return 0;
}

// The gameplay scene, built the way a level designer sets it up.
//
//   1. Reading the ten level files.
//   2. Small builders: looks, colliders, rotations.
//   3. The track-side and station components: one function per kind, given objects whose name, tag,
//      place, collider and looks are built already.
//   4. One level's layout: tracks, trains, zones, signals, obstacles, tunnels, the station.
//   5. The scene: persistent stand-ins, HUD and cab controls, the ten layouts, the bootstrap.
#include "content/GameplayScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "audio/SoundManager.h"
#include "content/ChaseCamera.h"
#include "content/HudLines.h"
#include "progress/SoundSlots.h"
#include "content/ModelKit.h"
#include "content/Scenery.h"
#include "content/StationSigns.h"
#include "driving/AutoTrainMove.h"
#include "driving/AutoTrainSttings.h"
#include "driving/CabKeys.h"
#include "driving/GameOver.h"
#include "driving/MDJunctionControl.h"
#include "driving/RouteReadout.h"
#include "driving/SplineController.h"
#include "driving/SplineController1.h"
#include "driving/SpeedReadout.h"
#include "driving/StartTrainMovement.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainCarManager1.h"
#include "driving/TrainManager.h"
#include "driving/TrainManager1.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "screens/GUIManager.h"
#include "station/levelCompleteTrigger.h"
#include "station/passengers.h"
#include "trackside/AutoHorn.h"
#include "trackside/CraneMovement.h"
#include "trackside/DT_01.h"
#include "trackside/DT_02.h"
#include "trackside/DT_03.h"
#include "trackside/DT_04.h"
#include "trackside/DT_05.h"
#include "trackside/DT_06.h"
#include "trackside/GameOverTrigger.h"
#include "trackside/JunctionPopUp.h"
#include "trackside/SliderPopUp.h"
#include "trackside/TrafficLight.h"
#include "trackside/TrafficLightRealistic.h"
#include "trackside/TrafficSignal.h"
#include "trackside/TrafficSignalGreen.h"
#include "util/AtmoXfade.h"

namespace content {

// ---- 1. Reading -------------------------------------------------------------------------------------

namespace {
void ReadInto(GameplayLevels& out, const std::filesystem::path& folder, int n) {
  LevelRead read = ReadLevelFile(folder / LevelFileName(n));
  out.levels[static_cast<std::size_t>(n - 1)] = std::move(read.level);
  for (std::string& e : read.errors) out.errors.push_back(std::move(e));
}

// The level the load is for: the screen controller's choice, or the stand-in's.
int LevelToLoad() { return GUIManager::Instance() ? shared.Choice.level : StandInChoice{}.level; }

struct Offer {
  std::mutex mutex;
  std::filesystem::path folder;
  std::weak_ptr<const GameplayLevels> levels;
};
Offer& TheOffer() {
  static Offer offer;
  return offer;
}

// The offered read of `level` in `folder`, taken once, or a fresh read.
GameplayLevels TakeOrLoad(const std::filesystem::path& folder, int level) {
  Offer& offer = TheOffer();
  std::shared_ptr<const GameplayLevels> held;
  {
    std::lock_guard lock(offer.mutex);
    if (offer.folder == folder) held = offer.levels.lock();
    offer.levels.reset();
  }
  // An offer holds what LoadLevel gave for one level: the same as reading `level` now if that is the one.
  if (held && held->Find(level)) return *held;
  return LoadLevel(folder, level);
}
}  // namespace

void OfferReadLevels(const std::filesystem::path& folder, std::weak_ptr<const GameplayLevels> levels) {
  Offer& offer = TheOffer();
  std::lock_guard lock(offer.mutex);
  offer.folder = folder;
  offer.levels = std::move(levels);
}

const LevelData* GameplayLevels::Find(int level) const {
  if (level < 1 || level > static_cast<int>(levels.size())) return nullptr;
  const auto& l = levels[static_cast<std::size_t>(level - 1)];
  return l ? &*l : nullptr;
}

GameplayLevels LoadLevels(const std::filesystem::path& folder) {
  GameplayLevels out;
  out.levels.resize(LevelRows().size());
  for (const LevelRow& row : LevelRows()) ReadInto(out, folder, row.number);
  return out;
}

GameplayLevels LoadLevel(const std::filesystem::path& folder, int level) {
  GameplayLevels out;
  out.levels.resize(LevelRows().size());
  if (FindLevel(level)) ReadInto(out, folder, level);
  return out;
}

// Only the chosen level is read: the others would each build their tracks' curve tables for nothing.
engine::ScenePreparation PrepareGameplayScene(const std::filesystem::path& folder) {
  auto levels = std::make_shared<GameplayLevels>();
  engine::ScenePreparation prep;
  prep.steps.push_back([levels, folder]() -> std::string {
    *levels = TakeOrLoad(folder, LevelToLoad());
    for (const std::string& e : levels->errors) engine::Debug::Log(e);
    const auto& errors = levels->errors;
    if (errors.empty()) return {};
    return errors.size() == 1 ? errors.front() : errors.front() + " (and " + std::to_string(errors.size() - 1) + " more)";
  });
  prep.build = [levels](engine::World& w) { BuildGameplayScene(w, *levels); };
  return prep;
}

std::string LayoutName(int level) { return std::string("Level") + (level < 10 ? "0" : "") + std::to_string(level); }
std::string TrackObjectName(const std::string& id) { return "Track " + id; }
std::string TrainName(int level, int box) { return "L" + std::to_string(level) + "Train" + std::to_string(box); }

void SelectLevel(GUIManager& gui, int level) {
  const LevelRow* row = FindLevel(level);
  SA_ASSERT(row, "SelectLevel: a level of the level table");
  gui.ChooseLevel(*row);
}

namespace {
using engine::GameObject;
using engine::World;

// ---- 2. Small builders ------------------------------------------------------------------------------

constexpr float kCarPitch = 11.0f;  // car length and gap
constexpr int kPlayerCars = 4;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr const char* kBlastTemplate = "Blast";
const Livery kFreightLivery{{0.9f, 0.45f, 0.12f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.4f, 0.4f, 0.42f, 1}, {0.15f, 0.15f, 0.16f, 1}};

struct Palette {
  engine::MaterialRef track, trap, red, green, yellow, platform;
};

Palette MakePalette(ModelKit& kit) {
  auto Paint = [&](const char* name, glm::vec4 colour) { return kit.Paint(name, colour); };
  Palette p;
  p.track = Paint("Track", {0.35f, 0.3f, 0.25f, 1});
  p.trap = Paint("Trap", {0.6f, 0.2f, 0.1f, 1});
  p.red = Paint("LampRed", {0.9f, 0.1f, 0.1f, 1});
  p.green = Paint("LampGreen", {0.1f, 0.85f, 0.2f, 1});
  p.yellow = Paint("LampYellow", {0.95f, 0.8f, 0.1f, 1});
  p.platform = Paint("Platform", {0.7f, 0.7f, 0.65f, 1});
  return p;
}

// A shape to look at, on a child so its scale leaves the parent's colliders alone.
GameObject& Look(World& w, GameObject& parent, engine::MeshRenderer::Primitive shape, glm::vec3 scale,
                 const engine::MaterialRef& material, glm::vec3 at = glm::vec3(0.0f)) {
  GameObject& o = w.CreateObject("Model", &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.primitive = shape;
  r.materials.push_back(material);
  return o;
}

engine::Collider& Box(GameObject& o, glm::vec3 size, bool trigger, glm::vec3 center = glm::vec3(0.0f)) {
  auto& c = o.AddComponent<engine::Collider>();
  c.SetSize(size);
  c.SetTrigger(trigger);
  c.SetCenter(center);
  return c;
}

// Turns local +x onto `direction` in the ground plane.
glm::quat AlongGround(glm::vec3 direction) {
  return glm::angleAxis(std::atan2(-direction.z, direction.x), kUp);
}

glm::quat Facing(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  if (glm::length(d) < 1e-3f) return glm::quat(1, 0, 0, 0);
  return glm::quatLookAtLH(glm::normalize(d), kUp);
}

GameObject& Placed(World& w, const std::string& name, GameObject& parent, glm::vec3 position) {
  GameObject& o = w.CreateObject(name, &parent);
  o.transform().SetPosition(position);
  return o;
}

// The track tangent at a place on a track, flat; +x for world places.
glm::vec3 Along(const LevelData& level, const Place& p) {
  if (p.track.empty()) return {1, 0, 0};
  glm::vec3 t = TrackTangent(*level.FindTrack(p.track), p.at);
  t.y = 0;
  return glm::length(t) > 1e-4f ? glm::normalize(t) : glm::vec3(1, 0, 0);
}

// A trigger volume on the line, turned with the track.
GameObject& Zone(World& w, const std::string& name, GameObject& parent, const LevelData& level, const ZoneData& z) {
  GameObject& o = Placed(w, name, parent, z.place.position);
  o.transform().SetRotation(AlongGround(Along(level, z.place)));
  Box(o, z.size, true);
  return o;
}

// A lamp post beside the line; the red lamp is a square, the green one round, so the shape tells them
// apart as well as the colour.
struct Lamps {
  GameObject* red;
  GameObject* green;
};

Lamps LampPost(World& w, ModelKit& kit, GameObject& parent, glm::vec3 at, const Palette& paint) {
  using P = engine::MeshRenderer::Primitive;
  GameObject& post = Placed(w, "Post", parent, at);
  kit.SignalHead(post, 4.6f, 5.6f);
  GameObject& red = w.CreateObject("Red", &post);
  red.transform().SetLocalPosition({0, 5.6f, 0});
  Look(w, red, P::Box, {0.85f, 0.85f, 0.5f}, paint.red);
  GameObject& green = w.CreateObject("Green", &post);
  green.transform().SetLocalPosition({0, 4.6f, 0});
  Look(w, green, P::Sphere, {0.9f, 0.9f, 0.9f}, paint.green);
  red.SetActive(false);
  return {&red, &green};
}

// ---- 3. The track-side and station components ---------------------------------------------------------
//
// Each function below receives objects that are complete apart from the component it attaches.

// Crash trigger on `o` (its trigger collider is there): the explosion goes off where the obstacle stands.
void AttachCrashTrigger(GameObject& o, CrashCause what) {
  auto& crash = o.AddComponent<GameOverTrigger>();
  crash.what = what;
  crash.Blast = kBlastTemplate;
  crash.target = &o;
}

// Animated obstacle `kind` ("DT_01" ... "DT_06") on `o`, whose Animation already holds the clips that
// kind plays; a DT_06 acts on the object tagged "spikes" below `o`.
void AttachTrap(GameObject& o, const std::string& kind) {
  if (kind == "DT_01") o.AddComponent<DT_01>();
  else if (kind == "DT_02") o.AddComponent<DT_02>();
  else if (kind == "DT_03") o.AddComponent<DT_03>();
  else if (kind == "DT_04") o.AddComponent<DT_04>();
  else if (kind == "DT_05") o.AddComponent<DT_05>();
  else if (kind == "DT_06") o.AddComponent<DT_06>();
  else SA_ASSERT(false, "AttachTrap: the level reader lets only DT_01 ... DT_06 through");
}

// Signal on the line: it turns red and starts the crossing train.
void AttachSignal(GameObject& trigger, const Lamps& lamps, GameObject& crossingTrain) {
  auto& signal = trigger.AddComponent<TrafficSignal>();
  signal.Red = lamps.red;
  signal.Green = lamps.green;
  signal.AutoTrain = &crossingTrain;
}

// Green-signal volume where a crossing train stops.
void AttachGreenSignal(GameObject& trigger, const Lamps& lamps, GameObject& crossingTrain) {
  auto& signal = trigger.AddComponent<TrafficSignalGreen>();
  signal.Red = lamps.red;
  signal.Green = lamps.green;
  signal.AutoTrain = &crossingTrain;
}

// Crane crossing: the arm carries the animator that swings it.
void AttachCrane(GameObject& trigger, const Lamps& lamps, GameObject& arm) {
  auto& crane = trigger.AddComponent<CraneMovement>();
  crane.Red = lamps.red;
  crane.Green = lamps.green;
  crane.MovePart = &arm;
}

void AttachTrafficLight(GameObject& o, bool realistic, engine::Light& red, engine::Light& green, engine::Light& yellow) {
  auto attach = [&](auto& light) {
    light.Red = &red;
    light.Green = &green;
    light.Yellow = &yellow;
  };
  if (realistic) attach(o.AddComponent<TrafficLightRealistic>());
  else attach(o.AddComponent<TrafficLight>());
}

void AttachHornZone(GameObject& zone, GameObject& hint) { zone.AddComponent<AutoHorn>().ApplyBrake = &hint; }

void AttachHintZone(GameObject& zone, GameObject& hint) { zone.AddComponent<SliderPopUp>().HoldSlider = &hint; }

void AttachJunctionHintZone(GameObject& zone, GameObject& hint) {
  zone.AddComponent<JunctionPopUp>().ThrowLever = &hint;
}

// Tunnel: the bright values are the open-air sky, sun and fog the scene starts with; under cover it dims
// to a dusk rather than to black, so the line stays readable.
void AttachTunnel(GameObject& zone, const engine::MaterialRef& sky, engine::Light& sun, const ThemeLook& look) {
  auto& fade = zone.AddComponent<AtmoXfade>();
  fade.skyMat = sky;
  fade.dirLight = &sun;
  fade.skyBright = look.sky;
  fade.skyDark = {0.08f, 0.08f, 0.1f, 1};
  fade.lightBright = sun.color;
  fade.lightDark = {0.12f, 0.12f, 0.15f, 1};
  fade.maxLightIntensity = sun.intensity;
  fade.minLightIntensity = 0.2f;
  fade.fogBright = look.fog;
  fade.fogDark = {0.05f, 0.05f, 0.06f, 1};
  fade.minFog = look.fogDensity;
  fade.maxFog = 0.02f;
  // A tunnel takes a few seconds to pass; the fade's parameter must rise in that time.
  fade.fadeTime = 10.0f;
}

// Station trigger: `cameras` and `targets` are the same list in every level, indexed by the station
// variant's camera index.
void AttachStation(GameObject& trigger, const std::vector<GameObject*>& cameras, const std::vector<GameObject*>& targets) {
  auto& station = trigger.AddComponent<levelCompleteTrigger>();
  for (GameObject* c : cameras) station.fcams.emplace_back(c);
  for (GameObject* t : targets) station.camLerpPos.emplace_back(t);
}

// A passenger (or a train's doors in the levels without a walk): counts arrivals on its trigger.
void AttachPassenger(GameObject& o) { o.AddComponent<passengers>(); }

// ---- 4. One level -----------------------------------------------------------------------------------

Boarding BoardingOf(int level) {
  const LevelRow* row = FindLevel(level);
  return row ? row->boarding : Boarding::Doors;
}

int StationCameraIndex(int level) {
  const LevelRow* row = FindLevel(level);
  return row ? row->stationCamera : 0;
}

// The station's camera list holds a slot for every index a row names.
std::size_t StationCameraSlots() {
  int most = 0;
  for (const LevelRow& row : LevelRows()) most = std::max(most, row.stationCamera);
  return static_cast<std::size_t>(most + 1);
}

struct SceneParts {
  World& w;
  ModelKit& kit;
  const Palette& paint;
  engine::Slider* throttle;
  engine::Slider* lever;
  GameObject* hud;
  GameObject* applyBrakeHint;
  GameObject* holdSliderHint;
  GameObject* throwLeverHint;
  engine::Light* sun;
  engine::MaterialRef sky;
  std::vector<GameObject*> stationCameras;  // StationCameraSlots() entries
  std::vector<GameObject*> stationTargets;
  std::vector<GameObject*> stationTriggers;
};

class LevelBuilder {
 public:
  LevelBuilder(SceneParts& parts, const LevelData& level, GameObject& layout)
      : parts_(parts), w_(parts.w), level_(level), layout_(layout), scenery_(parts.w, parts.kit, level) {}

  void Build(LevelManager& bootstrap) {
    Ground();
    Tracks();
    for (int box = 1; box <= BoxCount(); ++box) bootstrap.Box(level_.level, box) = TrainBox(box);
    OtherTrains();
    Zones();
    Crossings();
    Cranes();
    TrafficLights();
    Obstacles();
    Tunnels();
    Station();
    scenery_.LightUpNight();
  }

 private:
  using P = engine::MeshRenderer::Primitive;

  splines::Spline& SplineOf(const std::string& id) { return *splines_.at(id); }
  splines::ControlPoint& PointOf(const PointRef& r) {
    return *SplineOf(r.track).gameObject().transform().GetChild(r.point).gameObject().GetComponent<splines::ControlPoint>();
  }

  // The place: ground with relief that follows the lines, water, scenery.
  void Ground() { scenery_.Build(layout_); }

  void Tracks() {
    for (const Track& t : level_.tracks) {
      GameObject& root = w_.CreateObject(TrackObjectName(t.id), &layout_);
      auto& spline = root.AddComponent<splines::Spline>();
      splines_[t.id] = &spline;
      for (std::size_t i = 0; i < t.points.size(); ++i) {
        GameObject& cp = Placed(w_, t.id + " cp" + std::to_string(i), root, t.points[i]);
        cp.AddComponent<splines::ControlPoint>();
      }
      // The renderer draws a ribbon along the spline of the object it sits on.
      auto& ribbon = root.AddComponent<engine::MeshRenderer>();
      ribbon.primitive = P::Ribbon;
      ribbon.materials.push_back(parts_.paint.track);
    }
    for (const ConnectionData& c : level_.connections) {
      auto connection = splines::Connection::Create();
      for (const PointRef& r : c.points) connection->Add(PointOf(r));
      if (!c.junction) continue;
      // The lever acts on the junction; its zone lies just past the point on the branch, so the end of
      // the train clears the junction only once every car has gone over it.
      splines::ControlPoint& point = PointOf(c.points[0]);
      auto& junction = point.gameObject().AddComponent<MDJunctionControl>();
      junction.UseJunction = c.thrown;
      junction.sliderturn = parts_.lever;
      parts_.lever->onDragEnd.push_back(engine::Binding::To(junction, "DragExit"));
      const Track& branch = *level_.FindTrack(c.points[1].track);
      const float along = branch.curve->DistanceOfPoint(c.points[1].point) + 25.0f;
      Box(point.gameObject(), {30, 10, 30}, true, TrackPosition(branch, along) - point.position());
    }
    for (const FollowUpData& f : level_.followUps) PointOf(f.from).SetFollowUp(&PointOf(f.to), f.heading);
  }

  // Placed where it will stand, so nothing sits at the origin before the follower's first update. A
  // follower faces along the track with its local z, so a car's boxes are sized across, up, along.
  template <class Follower>
  Follower& MakeFollower(const std::string& name, GameObject& parent, const Track& track, float position, const char* tag) {
    GameObject& o = w_.CreateObject(name, &parent);
    o.transform().SetPosition(TrackPosition(track, position));
    if (tag) o.SetTag(tag);
    auto& f = o.AddComponent<Follower>();
    f.moveMode = splines::MoveMode::AbsolutePrecise;
    f.SetUpdateIn(splines::UpdateIn::PhysicsStep);
    f.SetPosition(position);
    return f;
  }

  // One of the four trains the garage sells, standing at the level's start: a locomotive and three cars,
  // each on three followers. Returns its box: the train, its departure, the departure camera and the
  // gameplay cameras riding on the locomotive.
  LevelManager::TrainBox TrainBox(int box) {
    const std::string name = TrainName(level_.level, box);
    const Track& track = *level_.FindTrack(level_.player.track);
    GameObject& train = w_.CreateObject(name, &layout_);
    train.AddComponent<engine::Rigidbody>().isKinematic = true;
    train.AddComponent<engine::Animator>();
    auto& driver = train.AddComponent<TrainManager>();
    driver.Spline = splines_.at(level_.player.track);
    driver.SpeedSlider = parts_.throttle;

    // The garage's train this box carries, so it looks like its show model.
    int shown = box;
    for (const TrainRow& t : TrainRows())
      if (BoxFor(level_.level, t.number) == box) shown = t.number;
    std::array<TrainCarManager*, kPlayerCars> cars{};
    for (int i = 0; i < kPlayerCars; ++i) {
      const float body = level_.player.start - kCarPitch * static_cast<float>(i);
      GameObject& carObject = w_.CreateObject(name + " Car" + std::to_string(i), &train);
      auto& car = carObject.AddComponent<TrainCarManager>();
      const bool front = i == 0, last = i == kPlayerCars - 1;
      car.Waggon = &MakeFollower<SplineController>(carObject.name() + " Body", carObject, track, body, front ? "Respawn" : nullptr);
      car.FrontAxis = &MakeFollower<SplineController>(carObject.name() + " Front", carObject, track, body + 4, front ? "MyTrain" : nullptr);
      car.BackAxis = &MakeFollower<SplineController>(carObject.name() + " Back", carObject, track, body - 4, last ? "MyTrain1" : nullptr);
      const TrainShape shape = ModelKit::ShapeOfTrain(shown);
      if (front) parts_.kit.Locomotive(car.Waggon->gameObject(), shape, ModelKit::LiveryOf(shape));
      else parts_.kit.Coach(car.Waggon->gameObject(), shape, ModelKit::LiveryOf(shape));
      cars[static_cast<std::size_t>(i)] = &car;
    }
    GameObject& loco = cars[0]->Waggon->gameObject();
    // "Player" names the train to the tunnels' atmosphere.
    Box(loco, {3, 4, 10}, false).material = "Player";
    Box(cars[0]->FrontAxis->gameObject(), {1, 1, 1}, false);
    Box(cars[kPlayerCars - 1]->BackAxis->gameObject(), {1, 1, 1}, false);
    if (BoardingOf(level_.level) == Boarding::Doors) {
      // The passengers wait beside the platform and board as the doors come past them.
      GameObject& doors = w_.CreateObject(name + " Doors", &loco);
      Box(doors, {14, 4, 8}, true);
      AttachPassenger(doors);
    }

    // The gameplay cameras place themselves from the locomotive's place on the track each frame, so they
    // sit beside the train rather than on it: the chase view behind and above, looking down the line; the
    // side view off the left of the line, on the sunlit side; the view from above, a little behind.
    GameObject& cameras = w_.CreateObject(name + " Cameras", &layout_);
    struct View { const char* tag; ChaseCamera::View view; };
    const View views[] = {{"MainCamera", {}},
                          {"Sidecam", {4.0f, 4.5f, -22.0f, 0.0f, 1.5f}},
                          {"Topcam", {20.0f, 38.0f, -8.0f, 30.0f, 0.0f}}};
    ChaseCamera* firstView = nullptr;
    for (const View& v : views) {
      GameObject& cam = w_.CreateObject(std::string(v.tag), &cameras);
      cam.SetTag(v.tag);
      auto& chase = cam.AddComponent<ChaseCamera>();
      chase.Target = cars[0]->Waggon.get();
      // Built first, it runs first: the others take its look for a crash.
      if (firstView) chase.crashWatch = firstView;
      else firstView = &chase;
      chase.view = v.view;
      if (std::string_view(v.tag) == "MainCamera")
        for (const TunnelData& t : level_.tunnels) chase.tunnels.push_back({t.from.position, t.to.position, t.width});
      cam.AddComponent<engine::Camera>().SetEnabled(std::string_view(v.tag) == "MainCamera");
    }

    const glm::vec3 startAt = TrackPosition(track, level_.player.start);
    GameObject& introCamera = Placed(w_, name + " DepartureCamera", layout_, startAt + glm::vec3(30, 12, 25));
    introCamera.transform().SetRotation(Facing(introCamera.transform().position(), startAt));
    auto& introView = introCamera.AddComponent<engine::Camera>();
    introView.depth = 5;

    GameObject& departureObject = w_.CreateObject(name + " Departure", &layout_);
    auto& departure = departureObject.AddComponent<StartTrainMovement>();
    departure.TrainScript = &train;
    departure.Camera = &introCamera;
    departure.canvas = parts_.hud;
    std::array<engine::Ref<GameObject>*, 12> slots{
        &departure.Train11SplineScript, &departure.Train12SplineScript, &departure.Train13SplineScript,
        &departure.Train21SplineScript, &departure.Train22SplineScript, &departure.Train23SplineScript,
        &departure.Train31SplineScript, &departure.Train32SplineScript, &departure.Train33SplineScript,
        &departure.Train41SplineScript, &departure.Train42SplineScript, &departure.Train43SplineScript};
    for (std::size_t i = 0; i < cars.size(); ++i) {
      *slots[i * 3 + 0] = &cars[i]->Waggon->gameObject();
      *slots[i * 3 + 1] = &cars[i]->FrontAxis->gameObject();
      *slots[i * 3 + 2] = &cars[i]->BackAxis->gameObject();
    }

    for (GameObject* o : {&train, &departureObject, &introCamera, &cameras}) o->SetActive(false);
    return {&train, &departureObject, &introCamera, &cameras};
  }

  void OtherTrains() {
    for (const OtherTrainData& data : level_.otherTrains) {
      const Track& track = *level_.FindTrack(data.track);
      GameObject& train = w_.CreateObject(data.id, &layout_);
      train.AddComponent<engine::Rigidbody>().isKinematic = true;
      auto& driver = train.AddComponent<TrainManager1>();
      driver.Spline1 = splines_.at(data.track);
      for (int i = 0; i < data.cars; ++i) {
        const float body = data.start - kCarPitch * static_cast<float>(i);
        GameObject& carObject = w_.CreateObject(data.id + " Car" + std::to_string(i), &train);
        auto& car = carObject.AddComponent<TrainCarManager1>();
        const char* marker = i == 0 && !data.marker.empty() ? data.marker.c_str() : nullptr;
        car.Waggon = &MakeFollower<SplineController1>(carObject.name() + " Body", carObject, track, body, marker);
        car.FrontAxis = &MakeFollower<SplineController1>(carObject.name() + " Front", carObject, track, body + 4, nullptr);
        car.BackAxis = &MakeFollower<SplineController1>(carObject.name() + " Back", carObject, track, body - 4, nullptr);
        if (i == 0) parts_.kit.Locomotive(car.Waggon->gameObject(), TrainShape::Diesel, kFreightLivery);
        else parts_.kit.Wagon(car.Waggon->gameObject(), i);
        if (i == 0 || data.crash) {
          GameObject& b = car.Waggon->gameObject();
          Box(b, {3, 4, 10}, data.crash);
          if (data.crash) AttachCrashTrigger(b, CrashCause::OtherTrain);
        }
      }
    }
  }

  void Zones() {
    for (const ZoneData& z : level_.startSwitches) Zone(w_, "StartSwitch", layout_, level_, z).AddComponent<AutoTrainSttings>();
    for (const ZoneData& z : level_.slowZones) {
      GameObject& o = Zone(w_, "SlowZone", layout_, level_, z);
      o.AddComponent<GameOver>().SpeedSlider = parts_.throttle;
      o.AddComponent<engine::AudioSource>();
      parts_.kit.SpeedBoard(o, {0, 0, 8});  // the board beside the line
    }
    for (const ZoneData& z : level_.hornZones) AttachHornZone(Zone(w_, "HornZone", layout_, level_, z), *parts_.applyBrakeHint);
    for (const ZoneData& z : level_.hintZones) AttachHintZone(Zone(w_, "SliderZone", layout_, level_, z), *parts_.holdSliderHint);
    for (const ZoneData& z : JunctionHintZones(level_))
      AttachJunctionHintZone(Zone(w_, "JunctionHintZone", layout_, level_, z), *parts_.throwLeverHint);
  }

  void Crossings() {
    for (const CrossingData& c : level_.crossings) {
      const glm::vec3 dir = glm::normalize(c.to - c.from);
      GameObject& train = Placed(w_, c.id, layout_, c.from);
      train.SetTag("green");
      train.transform().SetRotation(AlongGround(dir));
      train.AddComponent<engine::Rigidbody>().isKinematic = true;
      Box(train, c.size, true);
      parts_.kit.CrossingTrain(train, c.size.x);
      parts_.kit.StraightTrack(layout_, c.from - dir * c.size.x, c.to + dir * c.size.x);
      GameObject& target = Placed(w_, c.id + " Target", layout_, c.to);
      auto& mover = train.AddComponent<AutoTrainMove>();
      mover.target = &target;
      mover.speed = c.speed;
      mover.SetEnabled(false);  // the signal starts it
      AttachCrashTrigger(train, CrashCause::CrossingTrain);

      for (const SignalData& s : level_.signals) {
        if (s.crossing != c.id) continue;
        GameObject& trigger = Zone(w_, "Signal " + (s.id.empty() ? c.id : s.id), layout_, level_, {s.place, s.size});
        const glm::vec3 side = glm::cross(kUp, Along(level_, s.place));
        const Lamps lamps = LampPost(w_, parts_.kit, layout_, s.place.position + side * 6.0f, parts_.paint);
        AttachSignal(trigger, lamps, train);
        GameObject& stop = Placed(w_, c.id + " GreenSignal", layout_, c.stop.position);
        Box(stop, {8, 10, 8}, true);
        AttachGreenSignal(stop, lamps, train);
      }
    }
  }

  void Cranes() {
    for (const CraneData& c : level_.cranes) {
      GameObject& trigger = Zone(w_, "Crane " + c.id, layout_, level_, {c.trigger, {4, 10, 14}});
      GameObject& crane = Placed(w_, "Crane " + c.id + " Body", layout_, c.body.position);
      GameObject& arm = w_.CreateObject("Arm", &crane);
      arm.transform().SetLocalPosition({0, 24, 0});
      arm.transform().SetLocalRotation(Facing(c.body.position, c.trigger.position));
      parts_.kit.Crane(crane, arm, 24, 30);
      auto& anim = arm.AddComponent<engine::Animator>();
      anim.SetEnabled(false);
      const Lamps lamps = LampPost(w_, parts_.kit, layout_, c.trigger.position + (c.body.position - c.trigger.position) * 0.3f, parts_.paint);
      AttachCrane(trigger, lamps, arm);
    }
  }

  void TrafficLights() {
    for (const TrafficLightData& t : level_.trafficLights) {
      GameObject& post = Placed(w_, "TrafficLight", layout_, t.place.position);
      parts_.kit.SignalHead(post, 3.8f, 5.2f);
      auto lamp = [&](const char* name, float y, P shape, const engine::MaterialRef& m, glm::vec4 colour) -> engine::Light& {
        GameObject& o = w_.CreateObject(name, &post);
        o.transform().SetLocalPosition({0, y, 0});
        Look(w_, o, shape, {0.6f, 0.6f, 0.6f}, m);
        auto& light = o.AddComponent<engine::Light>();
        light.type = engine::Light::Type::Point;
        light.range = 8.0f;
        light.color = colour;
        light.intensity = 0.6f;
        light.SetEnabled(false);
        return light;
      };
      engine::Light& red = lamp("Red", 5.2f, P::Box, parts_.paint.red, {1, 0.1f, 0.1f, 1});
      engine::Light& yellow = lamp("Yellow", 4.5f, P::Cylinder, parts_.paint.yellow, {1, 0.85f, 0.1f, 1});
      engine::Light& green = lamp("Green", 3.8f, P::Sphere, parts_.paint.green, {0.1f, 1, 0.2f, 1});
      AttachTrafficLight(post, t.realistic, red, green, yellow);
    }
  }

  // Clips of the animated traps: each swings or slides a part beside the line.
  static std::vector<engine::AnimationClip> TrapClips(const std::string& kind) {
    auto slide = [](const char* name, glm::vec3 a, glm::vec3 b, float period) {
      engine::AnimationClip c;
      c.name = name;
      c.loop = true;
      c.position = {{0, a}, {period * 0.5f, b}, {period, a}};
      return c;
    };
    if (kind == "DT_01") return {slide("arm", {0, 0, 0}, {0, 0, 3}, 3), slide("trunk", {0, 0, 0}, {0, 1, 0}, 4)};
    if (kind == "DT_02") return {slide("stake1a", {0, 0, 0}, {0, 2, 0}, 2), slide("stake1b", {0, 2, 0}, {0, 0, 0}, 2)};
    if (kind == "DT_03") return {slide("trunk_col2", {0, 0, -2}, {0, 0, 2}, 5), slide("trunk2", {0, 0, -2}, {0, 0, 2}, 5)};
    if (kind == "DT_04") return {slide("blade_col1", {0, 0, -3}, {0, 0, 3}, 2.5f), slide("blade1", {0, 0, -3}, {0, 0, 3}, 2.5f)};
    if (kind == "DT_05") return {slide("blade2", {0, 0, -3}, {0, 0, 3}, 3)};
    return {slide("spikes", {0, -2, 0}, {0, 0, 0}, 0.6f)};
  }

  void Obstacles() {
    for (const ObstacleData& o : level_.obstacles) {
      GameObject& obstacle = Placed(w_, o.id.empty() ? "Obstacle" : o.id, layout_, o.place.position);
      obstacle.transform().SetRotation(AlongGround(Along(level_, o.place)));
      Box(obstacle, o.size, true);
      // The obstacle's local x runs along the line.
      CrashCause what = CrashCause::Rock;
      if (!o.trap.empty()) {
        parts_.kit.Barrier(obstacle, o.size);
        what = CrashCause::Trap;
      } else if (o.id.rfind("bufferstop", 0) == 0) {
        parts_.kit.BufferStop(obstacle, o.size);
        what = CrashCause::BufferStop;
      } else {
        parts_.kit.Rock(obstacle, o.size);
      }
      AttachCrashTrigger(obstacle, what);
      if (o.trap.empty()) continue;
      GameObject* animated = &obstacle;
      if (o.trap == "DT_06") {
        animated = &w_.CreateObject("Spikes", &obstacle);
        animated->SetTag("spikes");
        Look(w_, *animated, P::Box, {o.size.x, 1, o.size.z}, parts_.paint.trap);
      }
      animated->AddComponent<engine::Animation>().clips = TrapClips(o.trap);
      AttachTrap(obstacle, o.trap);
    }
  }

  void Tunnels() {
    for (const TunnelData& t : level_.tunnels) {
      const glm::vec3 a = t.from.position, b = t.to.position;
      GameObject& zone = Placed(w_, "Tunnel", layout_, (a + b) * 0.5f);
      const glm::vec3 span = glm::abs(b - a);
      Box(zone, {span.x + t.width, 14, span.z + t.width}, true);
      GameObject& hill = parts_.kit.Root(zone);
      hill.transform().SetRotation(AlongGround(b - a));
      parts_.kit.TunnelMouths(hill, glm::length(b - a), t.width, 12, false);  // the ground is the hill
      AttachTunnel(zone, parts_.sky, *parts_.sun, scenery_.look());
    }
  }

  void Station() {
    const StationData& s = level_.station;
    const Boarding boarding = BoardingOf(level_.level);
    GameObject& station = Placed(w_, "Station", layout_, s.stop.position);
    station.transform().SetRotation(AlongGround(Along(level_, s.stop)));
    Box(station, s.size, true);
    parts_.stationTriggers.push_back(&station);  // its component comes once every station camera exists

    const glm::vec3 side = glm::cross(Along(level_, s.stop), kUp);  // the passengers' side
    GameObject& platform = Placed(w_, "Platform", layout_, s.stop.position - Along(level_, s.stop) * 14.0f + side * 9.0f);
    platform.transform().SetRotation(station.transform().rotation());
    Look(w_, platform, P::Box, {40, 1, 8}, parts_.paint.platform, {0, 0.5f, 0});
    parts_.kit.Shelter(platform);
    scenery_.NameBoard(platform, s.name);
    BuildStationSigns(w_, parts_.kit, layout_, level_);

    if (boarding == Boarding::Doors) {
      for (int k = 0; k < 6; ++k) {
        GameObject& p = Placed(w_, "Passenger" + std::to_string(k + 1), layout_, s.passengers[static_cast<std::size_t>(k)].to);
        p.SetTag("pass" + std::to_string(k + 1));
        Box(p, {1, 2, 1}, false, {0, 1, 0});
        parts_.kit.Person(p, k);
      }
    } else {
      GameObject& walkers = w_.CreateObject("Passengers", &layout_);
      walkers.SetTag("Passengers");
      GameObject& places = w_.CreateObject("Positions", &layout_);
      places.SetTag("Positions");
      for (int k = 0; k < 6; ++k) {
        const PassengerPlace& pp = s.passengers[static_cast<std::size_t>(k)];
        GameObject& p = Placed(w_, "Passenger" + std::to_string(k + 1), walkers, pp.from);
        p.AddComponent<engine::Rigidbody>().isKinematic = true;
        p.AddComponent<engine::Animator>();
        Box(p, {1, 2, 1}, true, {0, 1, 0});
        parts_.kit.Person(p, k);
        AttachPassenger(p);
        // Staggered boarding releases them one by one.
        if (boarding == Boarding::Staggered) p.SetActive(false);
        GameObject& mark = Placed(w_, "Place" + std::to_string(k + 1), places, pp.to);
        mark.SetTag(boarding == Boarding::Group ? "walkAnimStop" : "pass" + std::to_string(k + 1));
        Box(mark, {0.6f, 2, 0.6f}, false, {0, 1, 0});
      }
    }

    const std::size_t index = static_cast<std::size_t>(StationCameraIndex(level_.level));
    const StationCamera& view = s.cameras.front();
    // The views look between the stop and the boarding points, so the walk is in the middle of the picture.
    glm::vec3 doors(0.0f);
    for (const PassengerPlace& pp : s.passengers) doors += pp.to / static_cast<float>(s.passengers.size());
    const glm::vec3 focus = 0.5f * (s.stop.position + doors);
    GameObject& camera = Placed(w_, "StationCamera", layout_, view.position);
    camera.transform().SetRotation(Facing(view.position, focus));
    camera.AddComponent<engine::Camera>().depth = 3;
    camera.SetActive(false);
    GameObject& target = Placed(w_, "StationCameraTarget", layout_, view.target);
    target.transform().SetRotation(Facing(view.target, focus));
    parts_.stationCameras[index] = &camera;
    parts_.stationTargets[index] = &target;
    for (std::size_t i = 1; i < s.cameras.size(); ++i) {
      GameObject& extra = Placed(w_, "StationCamera" + std::to_string(i + 1), layout_, s.cameras[i].position);
      extra.transform().SetRotation(Facing(s.cameras[i].position, focus));
      extra.AddComponent<engine::Camera>().depth = 3;
      extra.SetActive(false);
    }
  }

  SceneParts& parts_;
  World& w_;
  const LevelData& level_;
  GameObject& layout_;
  std::map<std::string, splines::Spline*> splines_;
  Scenery scenery_;
};

// ---- 5. The scene -----------------------------------------------------------------------------------

// A gameplay scene loaded without the menu before it (tests, the runner's --scene) still needs the
// persistent holders the menu would have left.
GUIManager& PersistentStandIns(World& w, const StandInChoice& choice) {
  GUIManager* gui = GUIManager::Instance().get();
  if (!gui) {
    gui = &w.CreateObject("GUIManager").AddComponent<GUIManager>();
    gui->SelectedTrain = choice.train;
    SelectLevel(*gui, choice.level);
    shared.Choice.camera = 1;
  }
  if (!GameManager::Instance()) w.CreateObject("GameManager").AddComponent<GameManager>();
  if (!SoundManager::Instance()) BuildSoundManager(w);
  return *gui;
}

GameObject& Widget(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   glm::vec4 colour) {
  GameObject& o = w.CreateObject(name, &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchor = anchor;
  rt.position = position;
  rt.size = size;
  o.AddComponent<engine::Image>().color = colour;
  return o;
}

GameObject& Label(World& w, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 position, const std::string& text) {
  GameObject& o = Widget(w, name, parent, anchor, position, {520, 60}, {0, 0, 0, 0.6f});
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  o.GetComponent<engine::Image>()->raycastTarget = false;
  return o;
}
}  // namespace

SoundManager& BuildSoundManager(engine::World& w) {
  engine::GameObject& o = w.CreateObject("SoundManager");
  auto& sound = o.AddComponent<SoundManager>();
  static constexpr const char* kEffects[] = {"engine", "hud", "click", "chime", "brake", "horn"};
  for (const char* clip : kEffects) {
    auto& source = w.CreateObject(std::string("Effect ") + clip, &o).AddComponent<engine::AudioSource>();
    source.clip = clip;
    sound.s1.emplace_back(&source);
  }
  sound.s1[sound_slots::kEngine]->loop = true;  // the hum runs as long as the train does
  auto& music = w.CreateObject("Music", &o).AddComponent<engine::AudioSource>();
  music.clip = "menu";
  music.loop = true;
  music.playOnAwake = true;
  sound.m1.emplace_back(&music);
  return sound;
}

void BuildGameplayScene(World& w, const GameplayLevels& levels, const StandInChoice& choice) {
  for (const std::string& e : levels.errors) engine::Debug::Log(e);
  PersistentStandIns(w, choice);
  ModelKit kit(w);
  const Palette paint = MakePalette(kit);

  GameObject& sunObject = w.CreateObject("Sun");
  // Behind the side camera's shoulder, so the side of the train it shows is the lit one.
  sunObject.transform().SetRotation(glm::angleAxis(glm::radians(160.0f), glm::vec3(0, 1, 0)) *
                                    glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
  auto& sun = sunObject.AddComponent<engine::Light>();
  auto sky = std::make_shared<engine::Material>("Sky");
  const LevelData* chosenLevel = levels.Find(shared.Choice.level);
  ApplyAir(w, LookOf(chosenLevel ? chosenLevel->theme : Theme::Fields), sun, *sky);
  w.renderSettings().skybox = sky;
  w.RegisterTemplate(kBlastTemplate, [](World& world) -> GameObject& {
    GameObject& blast = world.CreateObject("Blast");
    auto& fire = blast.AddComponent<engine::ParticleSystem>();
    fire.duration = 2.0f;
    fire.playOnAwake = true;
    return blast;
  });

  // HUD: the throttle on the right, the lever on the left, the brake beside the throttle, all below the
  // line the side camera shows the train on. The cab's pause button lies unseen under the screen
  // controller's pause button, which takes the presses: the player sees one pause control.
  GameObject& hud = w.CreateObject(kHudName);
  hud.AddComponent<engine::Canvas>().sortOrder = 1;
  GameObject& throttleObject = Widget(w, kThrottleName, hud, {1, 0}, {-120, 180}, {60, 240}, {0.2f, 0.2f, 0.2f, 0.8f});
  auto& throttle = throttleObject.AddComponent<engine::Slider>();
  throttle.maxValue = 6.0f;
  throttle.direction = engine::Slider::Direction::BottomToTop;
  GameObject& leverObject = Widget(w, kLeverName, hud, {0, 0}, {140, 120}, {200, 60}, {0.2f, 0.2f, 0.2f, 0.8f});
  auto& lever = leverObject.AddComponent<engine::Slider>();
  lever.maxValue = 2.0f;
  lever.SetValue(1.0f);
  GameObject& brake = Widget(w, kBrakeName, hud, {1, 0}, {-260, 90}, {140, 100}, {0.8f, 0.1f, 0.1f, 1});
  brake.AddComponent<engine::Button>();
  brake.GetComponent<engine::Image>()->cornerRadius = 18;
  brake.GetComponent<engine::Image>()->shadow = 5;
  auto& brakeIcon = *Widget(w, "BrakeIcon", brake, {0.5f, 0.5f}, {0, 14}, {50, 50}, glm::vec4(1)).GetComponent<engine::Image>();
  brakeIcon.icon = "brake";
  brakeIcon.raycastTarget = false;
  GameObject& pause = Widget(w, kPauseName, hud, {0, 1}, {80, -50}, {120, 60}, {1, 1, 1, 0});
  pause.AddComponent<engine::Button>();
  // Captions on the cab widgets, and the band and speed line; the keyboard and gamepad drive the same widgets.
  auto caption = [&](GameObject& widget, const char* text, glm::vec2 offset, int size) {
    GameObject& o = w.CreateObject(std::string(widget.name()) + "Caption", &widget);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.position = offset;
    rt.size = {200, 40};
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
  };
  caption(throttleObject, "Throttle", {0, 145}, 22);
  caption(leverObject, "Junction", {0, 50}, 22);
  caption(brake, "Brake", {0, -30}, 24);
  // The band and speed sit left of the top banner's place, so an advert never covers them.
  GameObject& readout = Label(w, "SpeedReadout", hud, {0.5f, 1.0f}, {-330, -40}, "");
  readout.GetComponent<engine::RectTransform>()->size = {300, 56};
  readout.GetComponent<engine::Image>()->cornerRadius = 28;
  readout.AddComponent<SpeedReadout>().label = readout.GetComponent<engine::Text>();
  RouteReadout& route = BuildRouteLines(w, hud);
  auto& keys = hud.AddComponent<CabKeys>();
  keys.throttle = &throttle;
  keys.lever = &lever;
  keys.brake = brake.GetComponent<engine::Button>();
  // The hints sit below the line the train runs on, between the lever and the brake.
  // The brake alone leaves the throttle in the slowest band (it lets go of the brake there), so the hint
  // asks for both: a player who only holds the button creeps into the buffer stop.
  GameObject& applyBrake =
      Label(w, "ApplyBrakeHint", hud, {0.5f, 0.4f}, {0, 0}, "Brake! Hold the red button, throttle to 0");
  GameObject& holdSlider = Label(w, "HoldSliderHint", hud, {0.5f, 0.4f}, {0, -70}, "Slide the throttle up to go");
  GameObject& throwLever = Label(w, "ThrowLeverHint", hud, {0.5f, 0.4f}, {0, -140}, "Junction ahead: throw the lever");
  applyBrake.SetActive(false);
  holdSlider.SetActive(false);
  throwLever.SetActive(false);

  // Cab controls: the brake and pause buttons act through one GameOver without a zone.
  GameObject& cabObject = w.CreateObject("CabControls");
  auto& cab = cabObject.AddComponent<GameOver>();
  cab.SpeedSlider = &throttle;
  cabObject.AddComponent<engine::AudioSource>().clip = "engine";
  auto& brakeButton = *brake.GetComponent<engine::Button>();
  brakeButton.onPress.push_back(engine::Binding::To(cab, "Break"));
  brakeButton.onRelease.push_back(engine::Binding::To(cab, "NoBreak"));
  pause.GetComponent<engine::Button>()->onClick.push_back(engine::Binding::To(cab, "PauseButton"));

  SceneParts parts{w,           kit,        paint, &throttle, &lever, &hud, &applyBrake, &holdSlider,
                   &throwLever, &sun,       sky,   {},        {},     {}};
  parts.stationCameras.assign(StationCameraSlots(), nullptr);
  parts.stationTargets.assign(StationCameraSlots(), nullptr);

  GameObject& bootstrapObject = w.CreateObject("LevelManager");
  auto& bootstrap = bootstrapObject.AddComponent<LevelManager>();
  bootstrap.Canvas = &hud;
  // Every layout starts hidden; the bootstrap shows the chosen one. Only that one is built: another level
  // is another load.
  const int chosen = shared.Choice.level;
  GameObject* chosenLayout = nullptr;
  for (const LevelRow& row : LevelRows()) {
    GameObject& layout = w.CreateObject(LayoutName(row.number));
    bootstrap.Layout(row.layout) = &layout;
    if (row.number == chosen) {
      chosenLayout = &layout;
      if (const LevelData* level = levels.Find(row.number)) {
        LevelBuilder(parts, *level, layout).Build(bootstrap);
        LayRoute(route, layout, *level);
      }
    }
    layout.SetActive(false);
  }
  // A broken level's boxes are placeholders, so the bootstrap finds four objects in each.
  if (chosenLayout)
    for (int box = 1; box <= BoxCount(); ++box)
      if (bootstrap.Box(chosen, box).size() < 4)
        for (int i = 0; i < 4; ++i) bootstrap.Box(chosen, box).emplace_back(&w.CreateObject("Empty", chosenLayout));
  // Levels without a station of their own leave their camera slot empty; the list keeps its indexes.
  for (std::size_t i = 0; i < parts.stationCameras.size(); ++i)
    if (!parts.stationCameras[i]) {
      parts.stationCameras[i] = &w.CreateObject("StationCamera (none)");
      parts.stationTargets[i] = &w.CreateObject("StationCameraTarget (none)");
    }
  for (GameObject* trigger : parts.stationTriggers) AttachStation(*trigger, parts.stationCameras, parts.stationTargets);
  BuildTitleCard(w);
}

}  // namespace content

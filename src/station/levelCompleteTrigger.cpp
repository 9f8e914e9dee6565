/*
 * Runs the station stop through flags in the shared state. OnTriggerEnter picks a variant from the
 * chosen level's row, starts the passengers together through walkBool or one at a time through
 * forDelayPurpose, sets the stop flags and switches the camera. A second later camlerpP1 raises
 * that camera's flag. FixedUpdate acts on whichever flags are up, and the passengers component
 * lowers the pass and camLerpP entries as passengers arrive.
 */
#include "station/levelCompleteTrigger.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "driving/TrainManager.h"
#include "platform/engine/Animation.h"
#include "progress/LevelTable.h"
#include "util/SceneRefs.h"

namespace {
// Also bounds the indexes into pass, which has six entries.
constexpr int kPassengers = 6;

// Children 0 and 5 are animated through "walk", 1 to 4 through "malewalk".
const char* WalkParameter(int k) { return k == 0 || k == 5 ? "walk" : "malewalk"; }

// Null for a missing parent or too few children; the callers then skip that passenger.
engine::GameObject* Child(engine::GameObject* parent, int k) {
  if (!parent || k >= parent->transform().childCount()) return nullptr;
  return &parent->transform().GetChild(k).gameObject();
}

void SetWalk(engine::GameObject* passenger, int k, int value) {
  if (!passenger) return;
  if (auto* animator = passenger->GetComponent<engine::Animator>()) animator->SetInteger(WalkParameter(k), value);
}

// Straight towards the marker by at most `maxStep`, landing on it rather than passing it.
void WalkTowards(engine::GameObject* passengersGroup, engine::GameObject* positions, int k, float maxStep) {
  engine::GameObject* passenger = Child(passengersGroup, k);
  engine::GameObject* place = Child(positions, k);
  if (!passenger || !place) return;
  const glm::vec3 from = passenger->transform().position();
  const glm::vec3 to = place->transform().position();
  const glm::vec3 gap = to - from;
  const float distance = glm::length(gap);
  passenger->transform().SetPosition(distance <= maxStep || distance == 0.0f ? to : from + gap / distance * maxStep);
}

// The station variant of the level being played: camera index and camera flag (1 ... 9); flag 0 for a
// level whose passengers board through the doors.
struct Variant {
  bool group;
  int camera;
  int flag;
};
// A level without a row gets the same answer as boarding through the doors. Otherwise the flag is
// the camera index plus 1, which leaves 0 free to mean no station walk: camera 3 has flag 4.
Variant StationVariant() {
  const LevelRow* row = FindLevel(shared.Choice.level);
  if (!row || row->boarding == Boarding::Doors) return {false, 0, 0};
  return {row->boarding == Boarding::Group, row->stationCamera, row->stationCamera + 1};
}
}  // namespace

// stopTrain, walkBool, camLerpP, pass and counter are references into this struct, so one
// assignment resets them all.
void levelCompleteTrigger::ResetStationState() { shared.levelCompleteTrigger.station = {}; }

void levelCompleteTrigger::Awake() { instance = this; }

void levelCompleteTrigger::Start() {
  // Both speeds are set here, replacing any value they were given before Start.
  speed = 1.1f;
  camLerpSpd = 0.7f;
  ResetStationState();
}

void levelCompleteTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Respawn") && !other.CompareTag("Player")) return;
  const Variant variant = StationVariant();
  if (variant.flag == 0) return;
  if (variant.group) {
    engine::GameObject* group = engine::FindWithTag("Passengers");
    for (int k = 0; k < kPassengers; ++k) SetWalk(Child(group, k), k, 1);
    walkBool = true;
  } else {
    engine::Debug::Log("For level 4:::");
    // This path leaves walkBool alone; the coroutine raises one pass entry at a time instead.
    StartCoroutine(forDelayPurpose());
  }
  stopTrain = true;
  TrainManager::spdZero = true;
  // The order matters: switching all cameras off after activating the chosen one would turn that
  // one off too.
  cameraActiveOneAtaTime();
  ActivateCamera(variant.camera);
  Invoke("camlerpP1", 1.0f);
}

void levelCompleteTrigger::cameraActiveOneAtaTime() {
  for (auto& cam : fcams)
    if (cam) cam->SetActive(false);
}

void levelCompleteTrigger::ActivateCamera(int index) {
  const bool present = index < static_cast<int>(fcams.size()) && fcams[static_cast<std::size_t>(index)];
  if (!RefsSet(*this, {{"the station camera of this level in fcams", present}})) return;
  fcams[static_cast<std::size_t>(index)]->SetActive(true);
}

void levelCompleteTrigger::camlerpP1() {
  // The timer passes no arguments, so the variant is worked out again. Flag 4 raises camLerpP[3];
  // flag 0 has no entry and must be skipped.
  if (const int flag = StationVariant().flag; flag != 0) camLerpP[static_cast<std::size_t>(flag - 1)] = true;
}

engine::Routine levelCompleteTrigger::forDelayPurpose() {
  for (int k = 0; k < kPassengers; ++k) {
    pass[static_cast<std::size_t>(k)] = true;
    // The group is looked up again after each wait, so no object pointer is held while the routine
    // is suspended.
    if (engine::GameObject* passenger = Child(engine::FindWithTag("Passengers"), k)) {
      passenger->SetActive(true);
      SetWalk(passenger, k, 1);
    }
    // No wait follows the last release, so the routine ends at about 10 s.
    if (k < kPassengers - 1) co_await engine::WaitSeconds{2.0f};
  }
}

void levelCompleteTrigger::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  // Steps in which nobody walks skip both tag lookups.
  const bool anyWalk = walkBool || std::any_of(pass.begin(), pass.end(), [](bool p) { return p; });
  if (anyWalk) {
    engine::GameObject* group = engine::FindWithTag("Passengers");
    engine::GameObject* positions = engine::FindWithTag("Positions");
    if (walkBool) {
      engine::Debug::Log("show debug for level1");
      for (int k = 0; k < kPassengers; ++k) WalkTowards(group, positions, k, speed * dt);
    }
    // Each passenger moves on its own flag, so lowering one entry stops that walk without touching
    // the others.
    for (int k = 0; k < kPassengers; ++k)
      if (pass[static_cast<std::size_t>(k)]) WalkTowards(group, positions, k, speed * dt);
  }
  // The lowest raised index wins, so at most one camera is eased per step.
  const auto raised = std::find(camLerpP.begin(), camLerpP.end(), true);
  if (raised != camLerpP.end()) EaseCamera(static_cast<int>(raised - camLerpP.begin()), dt);
}

void levelCompleteTrigger::EaseCamera(int index, float dt) {
  const auto i = static_cast<std::size_t>(index);
  // Both lists need an entry at this index; otherwise the camera stays where it is.
  if (i >= fcams.size() || i >= camLerpPos.size() || !fcams[i] || !camLerpPos[i]) return;
  // At 0.7 and a 0.02 s step this is 0.014 of the remaining way, so the camera slows as it nears
  // the goal. The cap at 1 keeps a long step from overshooting.
  const float f = std::min(camLerpSpd * dt, 1.0f);
  engine::Transform& cam = fcams[i]->transform();
  const engine::Transform& goal = camLerpPos[i]->transform();
  cam.SetPosition(cam.position() + (goal.position() - cam.position()) * f);
  // Normalised linear interpolation, taking the shorter way round.
  glm::quat from = cam.rotation();
  glm::quat to = goal.rotation();
  // A quaternion and its negative are the same rotation, so the flip changes the path but not the
  // final pose.
  if (glm::dot(from, to) < 0.0f) to = -to;
  cam.SetRotation(glm::normalize(from * (1.0f - f) + to * f));
}

std::span<const engine::Operation> levelCompleteTrigger::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&levelCompleteTrigger::camlerpP1>("camlerpP1")};
  return ops;
}

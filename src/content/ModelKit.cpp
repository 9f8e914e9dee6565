/*
 * Builds the game's trains, people and lineside scenery out of scaled boxes, cylinders, spheres
 * and planes. A model method first tests building_ and does nothing when it is off; the small
 * helpers below it do not test, so a new model must do so before it calls them. It then usually
 * hangs a Root object under the caller's object and adds coloured Parts to it, with lights and
 * exhaust where needed. Paint keeps one shared material per colour in paints_, which ties all the
 * models together. Vehicles face local +z, with x across and y up from the line.
 */
#include "content/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace content {

namespace {
using engine::GameObject;
using glm::vec3;
using glm::vec4;

constexpr vec3 kUp{0, 1, 0};
constexpr float kWidth = 2.9f;  // a car's body across
// Axle adds this to the wheel radius, so wheels rest on the drawn rails and not on y = 0.
constexpr float kRailTop = 0.24f;  // the drawn rails stand this far above the line a vehicle's y = 0 follows
const vec4 kGlass{0.12f, 0.16f, 0.22f, 1};
const vec4 kWheel{0.16f, 0.16f, 0.17f, 1};
const vec4 kSteel{0.45f, 0.46f, 0.5f, 1};

glm::quat Turn(float degrees, vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
// A cylinder lying across (axis x) or along (axis z).
const glm::quat kAcross = Turn(90, {0, 0, 1});
// The turn takes the cylinder's own y to z and its own z to the vertical. A size given with it
// therefore reads as width, length, height: {2.9, 9.4, 0.8} is 9.4 long and 0.8 tall.
const glm::quat kAlong = Turn(90, {1, 0, 0});
}  // namespace

// The cache key is the colour alone, compared exactly, so the name counts only for the first
// caller. "BufferStopRed" and "BarrierRed" have the same four numbers and share one material,
// named by whichever is asked for first. The reverse also holds: two liveries can both ask for the
// same body name and still get separate materials. A change made to a returned material shows on
// every part painted in that colour.
engine::MaterialRef ModelKit::Paint(const std::string& name, vec4 colour) {
  engine::MaterialRef& m = paints_[{colour.r, colour.g, colour.b, colour.a}];
  if (!m) {
    m = std::make_shared<engine::Material>(name);
    m->SetColor("_Color", colour);
  }
  return m;
}

// Gives a model its own object, so its placement and turn never touch the parent's transform,
// which belongs to the caller.
GameObject& ModelKit::Root(GameObject& parent, vec3 at, glm::quat turn) {
  GameObject& o = w_.CreateObject("Model", &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(turn);
  return o;
}

// Takes the full size in metres and turns it into a mesh scale, so callers need not know the
// meshes' own dimensions. A cylinder 2.6 long gets a y scale of 1.3, and a plane 40 wide gets an x
// scale of 4. The size is measured before the turn, along the part's own axes.
GameObject& ModelKit::Part(GameObject& root, Primitive shape, vec3 size, vec3 at, const engine::MaterialRef& paint,
                           glm::quat turn) {
  GameObject& o = w_.CreateObject("Part", &root);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(turn);
  // The cylinder mesh is two units tall and the plane ten units square.
  if (shape == Primitive::Cylinder) size.y *= 0.5f;
  // The plane is flat, so its y size is ignored and the scale is kept at 1.
  if (shape == Primitive::Plane) size = {size.x * 0.1f, 1.0f, size.z * 0.1f};
  o.transform().SetLocalScale(size);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.primitive = shape;
  r.materials.push_back(paint);
  return o;
}

// Looping and playing on awake let the plume start and keep going without a further call. The
// emitter is a child of the model, so it travels with the vehicle.
void ModelKit::Emitter(GameObject& root, vec3 at, engine::ParticleSystem::Look look) {
  GameObject& o = w_.CreateObject("Exhaust", &root);
  o.transform().SetLocalPosition(at);
  auto& p = o.AddComponent<engine::ParticleSystem>();
  p.look = look;
  p.loop = true;
  p.playOnAwake = true;
  const bool steam = look == engine::ParticleSystem::Look::Steam;
  // Short-lived puffs: at speed they are left behind where they were thrown out, and a longer plume
  // would fill the chase camera's view behind the locomotive.
  p.duration = 1.2f;
  p.rate = steam ? 22.0f : 10.0f;  // close enough at speed to read as one plume
}

void ModelKit::Headlight(GameObject& root, vec3 at) {
  GameObject& o = w_.CreateObject("Headlight", &root);
  o.transform().SetLocalPosition(at);
  // A positive turn about x swings local +z downwards, so a larger angle lights the ground nearer
  // the engine.
  o.transform().SetLocalRotation(Turn(12, {1, 0, 0}));  // along the line, dipped to light the track ahead
  auto& light = o.AddComponent<engine::Light>();
  light.type = engine::Light::Type::Spot;
  light.color = {1.0f, 0.93f, 0.75f, 1};
  light.intensity = 2.2f;
  light.range = 45.0f;
  light.spotAngle = 36.0f;
}

// ---- rail vehicles ----------------------------------------------------------------------------------

TrainShape ModelKit::ShapeOfTrain(int train) {
  static constexpr TrainShape kShapes[] = {TrainShape::Steam, TrainShape::Diesel, TrainShape::Electric,
                                           TrainShape::HighSpeed};
  return kShapes[std::clamp(train, 1, 4) - 1];
}

Livery ModelKit::LiveryOf(TrainShape shape) {
  switch (shape) {
    case TrainShape::Steam:
      return {{0.10f, 0.38f, 0.22f, 1}, {0.85f, 0.68f, 0.25f, 1}, {0.12f, 0.12f, 0.12f, 1}, {0.55f, 0.12f, 0.10f, 1}};
    case TrainShape::Diesel:
      return {{0.16f, 0.36f, 0.80f, 1}, {0.98f, 0.80f, 0.12f, 1}, {0.50f, 0.52f, 0.56f, 1}, {0.18f, 0.18f, 0.20f, 1}};
    case TrainShape::Electric:
      return {{0.78f, 0.14f, 0.14f, 1}, {0.95f, 0.95f, 0.92f, 1}, {0.55f, 0.56f, 0.58f, 1}, {0.18f, 0.18f, 0.20f, 1}};
    case TrainShape::HighSpeed:
      return {{0.93f, 0.93f, 0.95f, 1}, {0.10f, 0.30f, 0.70f, 1}, {0.65f, 0.66f, 0.70f, 1}, {0.30f, 0.30f, 0.33f, 1}};
  }
  // Reached only by a value that is none of the cases above; it gives a default livery so that
  // every path returns one.
  return {};
}

void ModelKit::Axle(GameObject& root, float z, float diameter, const engine::MaterialRef& paint) {
  // The centre sits one radius above the rail top: a 0.9 wheel is centred at 0.45 + 0.24 = 0.69.
  // One cylinder 2.6 long stands for both wheels and the axle between them.
  Part(root, Primitive::Cylinder, {diameter, kWidth - 0.3f, diameter}, {0, diameter * 0.5f + kRailTop, z}, paint, kAcross);
}

// z is the middle of the bogie; its axles lie 0.85 to either side. Only the under colour of the
// livery is read.
void ModelKit::Bogie(GameObject& root, float z, const Livery& livery) {
  Part(root, Primitive::Box, {kWidth - 0.6f, 0.5f, 2.8f}, {0, 0.75f, z}, Paint("Underframe", livery.under));
  const engine::MaterialRef wheel = Paint("Wheel", kWheel);
  Axle(root, z - 0.85f, 0.9f, wheel);
  Axle(root, z + 0.85f, 0.9f, wheel);
}

// Puts a pair at both ends. Each cylinder is 0.6 long and centred on halfLength, so the vehicle
// reaches 0.3 further: 5.1 gives 5.4 from the middle. CrossingTrain's car spacing depends on this
// reach.
void ModelKit::Buffers(GameObject& root, float halfLength, const engine::MaterialRef& paint) {
  for (float x : {-0.9f, 0.9f})
    for (float z : {-halfLength, halfLength}) Part(root, Primitive::Cylinder, {0.4f, 0.6f, 0.4f}, {x, 1.2f, z}, paint, kAlong);
}

// Parts overlap on purpose, and bands and windows are made slightly larger than the body they
// cross. With kWidth + 0.06 they stand 0.03 proud on each side; at equal size the two faces would
// lie in one plane and flicker.
void ModelKit::Locomotive(GameObject& parent, TrainShape shape, const Livery& l) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const std::string name = "Loco" + std::to_string(static_cast<int>(shape));
  const engine::MaterialRef body = Paint(name + "Body", l.body), accent = Paint(name + "Accent", l.accent),
                            roof = Paint(name + "Roof", l.roof), under = Paint("Underframe", l.under),
                            glass = Paint("Glass", kGlass), steel = Paint("Steel", kSteel);
  using P = Primitive;
  switch (shape) {
    case TrainShape::Steam: {
      // This has the same colour as the Underframe paint fetched above, so both names lead to one
      // material.
      const engine::MaterialRef black = Paint("Black", {0.1f, 0.1f, 0.1f, 1}), red = Paint("SteamWheel", l.under);
      Part(m, P::Box, {2.0f, 0.45f, 10.0f}, {0, 1.25f, 0}, black);
      Part(m, P::Cylinder, {2.1f, 6.4f, 2.1f}, {0, 2.55f, 1.2f}, body, kAlong);  // boiler
      Part(m, P::Cylinder, {2.2f, 0.8f, 2.2f}, {0, 2.55f, 4.5f}, black, kAlong);  // smokebox
      Part(m, P::Cylinder, {0.65f, 1.5f, 0.65f}, {0, 4.1f, 4.1f}, black);         // chimney
      Part(m, P::Sphere, {0.9f, 0.8f, 1.0f}, {0, 3.6f, 1.6f}, accent);            // dome
      Part(m, P::Box, {2.8f, 2.6f, 2.8f}, {0, 2.75f, -3.4f}, body);                // cab
      Part(m, P::Box, {3.1f, 0.25f, 3.3f}, {0, 4.15f, -3.4f}, black);              // cab roof
      Part(m, P::Box, {2.86f, 0.8f, 1.3f}, {0, 3.35f, -3.1f}, glass);              // cab windows
      Part(m, P::Box, {2.2f, 0.3f, 0.1f}, {0, 1.55f, 5.0f}, accent);               // buffer beam line
      const engine::MaterialRef lamp = Paint("Lamp", {1, 0.95f, 0.7f, 1});
      // The glow is set on the shared material, so anything else painted in exactly this colour
      // would glow too.
      lamp->SetColor("_EmissionColor", {0.8f, 0.75f, 0.5f, 1});
      Part(m, P::Sphere, {0.45f, 0.45f, 0.3f}, {0, 3.9f, 5.0f}, lamp);
      // The chimney is 1.5 tall and centred at 4.1, so its top is at 4.85; the steam starts just
      // above it. Move the two together.
      Emitter(m, {0, 4.9f, 4.1f}, engine::ParticleSystem::Look::Steam);
      Headlight(m, {0, 3.9f, 5.2f});
      for (float z : {-2.0f, -0.2f, 1.6f}) Axle(m, z, 1.5f, red);
      Axle(m, 3.8f, 0.8f, red);
      Buffers(m, 5.1f, steel);
      break;
    }
    case TrainShape::Diesel: {
      Part(m, P::Box, {2.7f, 0.4f, 10.0f}, {0, 1.3f, 0}, under);
      Part(m, P::Box, {2.4f, 2.2f, 6.6f}, {0, 2.6f, -1.5f}, body);                 // long hood
      Part(m, P::Box, {2.46f, 0.3f, 6.66f}, {0, 1.9f, -1.5f}, accent);
      Part(m, P::Box, {kWidth, 2.9f, 2.8f}, {0, 2.95f, 3.4f}, body);                // cab
      Part(m, P::Box, {kWidth + 0.06f, 0.3f, 2.86f}, {0, 1.9f, 3.4f}, accent);
      Part(m, P::Box, {3.0f, 0.25f, 3.0f}, {0, 4.5f, 3.4f}, roof);
      // Centred 0.05 ahead of the cab and 0.1 deeper, so it ends at 4.9 and shows 0.1 in front of
      // the cab's face at 4.8. It is narrower than the cab, hence the separate side windows.
      Part(m, P::Box, {2.3f, 0.8f, 2.9f}, {0, 3.75f, 3.45f}, glass);               // windscreen
      Part(m, P::Box, {kWidth + 0.06f, 0.7f, 1.2f}, {0, 3.75f, 3.2f}, glass);      // side windows
      Part(m, P::Cylinder, {0.45f, 0.6f, 0.45f}, {0, 3.9f, -3.0f}, roof);          // exhaust
      // Just clear of the exhaust pipe, whose top is at 3.9 + 0.3 = 4.2.
      Emitter(m, {0, 4.25f, -3.0f}, engine::ParticleSystem::Look::Smoke);
      Headlight(m, {0, 2.2f, 5.1f});
      Bogie(m, -3.0f, l);
      Bogie(m, 3.0f, l);
      Buffers(m, 5.1f, steel);
      break;
    }
    case TrainShape::Electric: {
      Part(m, P::Box, {2.7f, 0.4f, 10.0f}, {0, 1.3f, 0}, under);
      Part(m, P::Box, {kWidth, 2.7f, 9.6f}, {0, 2.85f, 0}, body);
      Part(m, P::Box, {kWidth + 0.06f, 0.3f, 9.66f}, {0, 2.0f, 0}, accent);
      // One block runs through the whole body. It is 9.68 long against 9.6, so it shows 0.04 at
      // each end, while its 2.3 width keeps it hidden inside the sides.
      Part(m, P::Box, {2.3f, 0.8f, 9.68f}, {0, 3.6f, 0}, glass);                   // both windscreens
      for (float z : {-3.9f, 3.9f}) Part(m, P::Box, {kWidth + 0.06f, 0.7f, 1.1f}, {0, 3.6f, z}, glass);
      Part(m, P::Box, {2.5f, 0.3f, 9.0f}, {0, 4.35f, 0}, roof);
      // Pantograph: a frame on the roof, a folded arm and the pan on the wire.
      const engine::MaterialRef dark = Paint("Pantograph", {0.2f, 0.2f, 0.22f, 1});
      Part(m, P::Box, {1.6f, 0.2f, 1.4f}, {0, 4.6f, 1.8f}, dark);
      // The two arms lean towards each other. Half an arm is 0.95, which at 40 degrees rises about
      // 0.61, so their upper ends come to about y = 5.81 near z = 1.8, right under the pan at
      // 5.85.
      Part(m, P::Box, {0.12f, 0.12f, 1.9f}, {0, 5.2f, 1.2f}, dark, Turn(-40, {1, 0, 0}));
      Part(m, P::Box, {0.12f, 0.12f, 1.9f}, {0, 5.2f, 2.4f}, dark, Turn(40, {1, 0, 0}));
      Part(m, P::Box, {2.0f, 0.12f, 0.35f}, {0, 5.85f, 1.8f}, dark);
      Headlight(m, {0, 2.2f, 4.9f});
      Bogie(m, -3.0f, l);
      Bogie(m, 3.0f, l);
      Buffers(m, 5.1f, steel);
      break;
    }
    case TrainShape::HighSpeed: {
      Part(m, P::Box, {kWidth, 2.6f, 7.0f}, {0, 2.75f, -1.5f}, body);
      // The sphere spans z = -2 to 5 and has the box's width and height at its middle, z = 1.5.
      // The box ends at z = 2, so the body passes into the taper almost without a step.
      Part(m, P::Sphere, {kWidth, 2.6f, 7.0f}, {0, 2.75f, 1.5f}, body);           // the nose
      Part(m, P::Sphere, {2.2f, 1.1f, 3.2f}, {0, 3.45f, 2.7f}, glass);            // windscreen
      Part(m, P::Box, {kWidth + 0.06f, 0.35f, 7.06f}, {0, 2.1f, -1.5f}, accent);
      Part(m, P::Sphere, {kWidth + 0.04f, 0.35f, 6.6f}, {0, 2.1f, 1.6f}, accent);
      Part(m, P::Box, {kWidth + 0.06f, 0.6f, 4.6f}, {0, 3.3f, -2.4f}, glass);      // side windows
      Part(m, P::Box, {2.6f, 0.7f, 9.2f}, {0, 1.2f, -0.3f}, roof);                 // skirt
      Part(m, P::Box, {2.3f, 0.2f, 6.4f}, {0, 4.1f, -1.6f}, roof);
      Headlight(m, {0, 2.1f, 5.1f});
      Bogie(m, -3.0f, l);
      // Set further back than the rear one's mirror place, as the nose narrows towards the front.
      // This shape gets no buffers.
      Bogie(m, 2.4f, l);
      break;
    }
  }
}

// Uses the same paint names and colours as Locomotive, so a coach given the same livery shares the
// engine's materials.
void ModelKit::Coach(GameObject& parent, TrainShape shape, const Livery& l) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const std::string name = "Loco" + std::to_string(static_cast<int>(shape));
  // The steam train pulls maroon coaches; the others run in the engine's colours.
  const bool steam = shape == TrainShape::Steam;
  const engine::MaterialRef body = steam ? Paint("Maroon", {0.50f, 0.13f, 0.12f, 1}) : Paint(name + "Body", l.body);
  const engine::MaterialRef accent = Paint(name + "Accent", l.accent), roof = Paint(name + "Roof", l.roof),
                            glass = Paint("Glass", kGlass);
  using P = Primitive;
  Part(m, P::Box, {kWidth - 0.3f, 0.4f, 9.6f}, {0, 1.3f, 0}, Paint("Underframe", l.under));
  Part(m, P::Box, {kWidth, 2.6f, 9.4f}, {0, 2.8f, 0}, body);
  // Centred on the body's top at 2.8 + 1.3 = 4.1, so the lower half is hidden and the rest shows
  // as an arched roof 0.4 high.
  Part(m, P::Cylinder, {kWidth, 9.4f, 0.8f}, {0, 4.1f, 0}, roof, kAlong);
  Part(m, P::Box, {kWidth + 0.06f, 0.8f, 8.0f}, {0, 3.3f, 0}, glass);
  Part(m, P::Box, {kWidth + 0.06f, 0.25f, 9.46f}, {0, 2.2f, 0}, accent);
  Bogie(m, -3.2f, l);
  Bogie(m, 3.2f, l);
  if (shape != TrainShape::HighSpeed) Buffers(m, 4.9f, Paint("Steel", kSteel));
}

// An even kind is a covered van and any other a tank wagon. Negative numbers work too: -1 % 2 is
// -1, which is not 0, so it gives a tank.
void ModelKit::Wagon(GameObject& parent, int kind) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const Livery l{{0.45f, 0.28f, 0.18f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.35f, 0.35f, 0.36f, 1}, {0.15f, 0.15f, 0.16f, 1}};
  using P = Primitive;
  Part(m, P::Box, {kWidth - 0.3f, 0.4f, 9.6f}, {0, 1.3f, 0}, Paint("Underframe", l.under));
  if (kind % 2 == 0) {
    Part(m, P::Box, {kWidth, 2.7f, 9.2f}, {0, 2.85f, 0}, Paint("Van", l.body));
    Part(m, P::Box, {kWidth + 0.06f, 2.0f, 0.2f}, {0, 2.7f, 0}, Paint("VanDoor", {0.35f, 0.2f, 0.13f, 1}));
    Part(m, P::Cylinder, {kWidth, 9.2f, 0.6f}, {0, 4.2f, 0}, Paint("VanRoof", l.roof), kAlong);
  } else {
    Part(m, P::Cylinder, {2.6f, 8.8f, 2.6f}, {0, 2.9f, 0}, Paint("Tank", {0.78f, 0.78f, 0.76f, 1}), kAlong);
    Part(m, P::Cylinder, {0.9f, 0.5f, 0.9f}, {0, 4.3f, 0}, Paint("TankDome", {0.5f, 0.5f, 0.5f, 1}));
  }
  Bogie(m, -3.2f, l);
  Bogie(m, 3.2f, l);
  Buffers(m, 4.9f, Paint("Steel", kSteel));
}

void ModelKit::CrossingTrain(GameObject& parent, float length) {
  if (!building_) return;
  // A silver electric and its coaches, laid along local +x.
  const Livery l{{0.72f, 0.73f, 0.76f, 1}, {0.15f, 0.55f, 0.35f, 1}, {0.45f, 0.46f, 0.5f, 1}, {0.2f, 0.2f, 0.22f, 1}};
  // Each car takes 10 and the gap after it 1; the added 1 makes up for the last car having no gap.
  // A length of 43 gives 44 / 11 = 4 cars. The division rounds down, and even a very short length
  // gets the locomotive.
  const int cars = std::max(1, static_cast<int>((length + 1.0f) / 11.0f));
  const glm::quat alongX = Turn(90, kUp);
  for (int i = 0; i < cars; ++i) {
    // Cars are laid from the +x end backwards: with length 43 their middles are at 16.5, 5.5, -5.5
    // and -16.5. Any length left over stays empty at the -x end. The turn points each car's +z
    // front along +x, so the locomotive leads.
    GameObject& slot = Root(parent, {length * 0.5f - 5.0f - 11.0f * static_cast<float>(i), 0, 0}, alongX);
    if (i == 0) Locomotive(slot, TrainShape::Electric, l);
    else Coach(slot, TrainShape::Electric, l);
  }
}

// ---- people and places ------------------------------------------------------------------------------

void ModelKit::Person(GameObject& parent, int index) {
  if (!building_) return;
  static const vec4 kShirts[] = {{0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 0.85f, 1}, {0.95f, 0.75f, 0.15f, 1},
                                 {0.3f, 0.7f, 0.3f, 1},  {0.6f, 0.3f, 0.7f, 1},  {0.95f, 0.5f, 0.15f, 1}};
  static const vec4 kSkins[] = {{0.95f, 0.78f, 0.62f, 1}, {0.62f, 0.42f, 0.28f, 1}, {0.82f, 0.62f, 0.45f, 1}};
  // The second step brings negative remainders into range: -1 gives 5, and 7 gives 1. Shirt, skin
  // and trousers all follow from this one number, so the same index looks the same each time and
  // there are six different people.
  const int i = ((index % 6) + 6) % 6;
  GameObject& m = Root(parent);
  using P = Primitive;
  Part(m, P::Box, {0.5f, 0.85f, 0.3f}, {0, 0.43f, 0}, Paint("Trousers" + std::to_string(i % 2),
                                                             i % 2 ? vec4(0.2f, 0.2f, 0.3f, 1) : vec4(0.35f, 0.3f, 0.25f, 1)));
  Part(m, P::Cylinder, {0.62f, 0.75f, 0.4f}, {0, 1.22f, 0}, Paint("Shirt" + std::to_string(i), kShirts[i]));
  Part(m, P::Sphere, {0.38f, 0.42f, 0.38f}, {0, 1.82f, 0}, Paint("Skin" + std::to_string(i % 3), kSkins[i % 3]));
}

void ModelKit::Shelter(GameObject& platform) {
  if (!building_) return;
  // The platform's local z runs away from the track; its near edge is at z = -4.
  GameObject& m = Root(platform);
  using P = Primitive;
  const engine::MaterialRef post = Paint("ShelterPost", {0.25f, 0.27f, 0.3f, 1});
  const engine::MaterialRef roof = Paint("ShelterRoof", {0.62f, 0.18f, 0.14f, 1});
  Part(m, P::Box, {40, 0.06f, 0.35f}, {0, 1.03f, -3.7f}, Paint("EdgeLine", {0.95f, 0.82f, 0.15f, 1}));
  // The shelter stands at the rear end, clear of the station camera's view of the doors.
  for (float x : {-18.0f, -10.0f}) Part(m, P::Cylinder, {0.3f, 3.6f, 0.3f}, {x, 2.8f, 2.6f}, post);
  // The negative turn about x lowers the side towards the track.
  Part(m, P::Box, {11, 0.3f, 5.5f}, {-14.0f, 4.7f, 1.2f}, roof, Turn(-6, {1, 0, 0}));
  // The name board on two legs at the platform's end.
  const engine::MaterialRef board = Paint("NameBoard", {0.96f, 0.96f, 0.94f, 1});
  for (float x : {15.6f, 19.4f}) Part(m, P::Cylinder, {0.15f, 2.6f, 0.15f}, {x, 2.3f, 0.5f}, post);
  Part(m, P::Box, {4.6f, 1.1f, 0.15f}, {17.5f, 3.4f, 0.5f}, board);
  Part(m, P::Box, {3.0f, 0.5f, 0.8f}, {-14.0f, 1.25f, 2.8f}, Paint("Bench", {0.45f, 0.3f, 0.18f, 1}));
}

void ModelKit::SignalHead(GameObject& post, float low, float high) {
  if (!building_) return;
  GameObject& m = Root(post);
  const engine::MaterialRef dark = Paint("SignalPost", {0.2f, 0.2f, 0.2f, 1});
  Part(m, Primitive::Cylinder, {0.25f, high + 0.4f, 0.25f}, {0, (high + 0.4f) * 0.5f, 0}, dark);
  // The plate reaches 0.6 beyond both heights: low 3 and high 5 give a plate 3.2 tall from 2.4 to
  // 5.6. It expects low to be no greater than high. The post ends at high + 0.4, behind the plate.
  Part(m, Primitive::Box, {1.1f, high - low + 1.2f, 0.25f}, {0, (low + high) * 0.5f, 0},
       Paint("SignalPlate", {0.08f, 0.08f, 0.09f, 1}));
  Part(m, Primitive::Box, {1.3f, 0.15f, 0.7f}, {0, high + 0.7f, 0}, dark);  // hood
}

// Makes two roots: base and mast belong to body, while everything that must swing hangs under arm.
// Turning arm thus carries jib, cab, counterweight, cable and hook, and leaves the mast still.
void ModelKit::Crane(GameObject& body, GameObject& arm, float height, float reach) {
  if (!building_) return;
  const engine::MaterialRef yellow = Paint("Crane", {0.95f, 0.6f, 0.1f, 1});
  const engine::MaterialRef dark = Paint("CraneDark", {0.22f, 0.22f, 0.24f, 1});
  using P = Primitive;
  GameObject& m = Root(body);
  Part(m, P::Box, {6, 1, 6}, {0, 0.5f, 0}, Paint("Concrete", {0.62f, 0.6f, 0.56f, 1}));
  Part(m, P::Box, {2.4f, height, 2.4f}, {0, height * 0.5f, 0}, yellow);
  // With a height of 16 the rings are at 3, 7 and 11; the next, at 15, is not below 15 and is left
  // out, so none sits at the very top.
  for (float y = 3.0f; y < height - 1.0f; y += 4.0f)  // lattice rings on the mast
    Part(m, P::Box, {2.6f, 0.3f, 2.6f}, {0, y, 0}, dark);
  // The jib turns with the arm: its +z reaches over the line.
  GameObject& j = Root(arm);
  Part(j, P::Box, {1.6f, 1.6f, reach}, {0, 0.4f, reach * 0.5f - 3.0f}, yellow);
  Part(j, P::Box, {2.6f, 2.2f, 2.6f}, {0, -1.2f, 0}, Paint("CraneCab", {0.3f, 0.45f, 0.7f, 1}));
  Part(j, P::Box, {2.4f, 2.0f, 3.0f}, {0, 0.2f, -5.0f}, Paint("Concrete", {0.62f, 0.6f, 0.56f, 1}));  // counterweight
  // The jib ends at reach - 3, so the cable hangs 2 inside its end. It is 9 long and centred at
  // -4.5, so its top is at the arm's own height.
  const float tip = reach - 5.0f;
  Part(j, P::Box, {0.12f, 9.0f, 0.12f}, {0, -4.5f, tip}, dark);  // cable
  Part(j, P::Box, {1.0f, 0.8f, 1.0f}, {0, -9.2f, tip}, dark);    // hook block
  Part(j, P::Box, {0.3f, 1.0f, 0.3f}, {0, -10.0f, tip + 0.3f}, Paint("Hook", {0.8f, 0.15f, 0.1f, 1}));
}

void ModelKit::Rock(GameObject& parent, vec3 size) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const engine::MaterialRef a = Paint("Rock", {0.45f, 0.41f, 0.36f, 1}), b = Paint("RockDark", {0.34f, 0.31f, 0.28f, 1});
  // The three spheres all reach 0.05 of the height below the ground, so none shows its rounded
  // underside. For a height of 2 the large one is centred at 0.9 and spans -0.1 to 1.9.
  Part(m, Primitive::Sphere, size, {0, size.y * 0.45f, 0}, a);
  Part(m, Primitive::Sphere, size * 0.6f, {size.x * 0.3f, size.y * 0.25f, size.z * 0.35f}, b);
  Part(m, Primitive::Sphere, size * 0.5f, {-size.x * 0.35f, size.y * 0.2f, -size.z * 0.3f}, b);
}

// Post and beam heights follow size.y and the beam's length follows size.z. The thicknesses, the
// post spacing and the buffers are fixed, and size.x is not read.
void ModelKit::BufferStop(GameObject& parent, vec3 size) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const engine::MaterialRef red = Paint("BufferStopRed", {0.85f, 0.15f, 0.1f, 1});
  const engine::MaterialRef white = Paint("BufferStopWhite", {0.95f, 0.95f, 0.95f, 1});
  using P = Primitive;
  // The obstacle's local x runs along the line: the beam stands across it.
  for (float z : {-1.0f, 1.0f}) Part(m, P::Box, {0.4f, size.y * 0.5f, 0.4f}, {0, size.y * 0.25f, z}, red);
  Part(m, P::Box, {0.6f, 0.9f, size.z * 0.7f}, {0, size.y * 0.45f, 0}, red);
  Part(m, P::Box, {0.62f, 0.3f, size.z * 0.72f}, {0, size.y * 0.45f, 0}, white);
  for (float z : {-0.9f, 0.9f})
    Part(m, P::Cylinder, {0.45f, 0.8f, 0.45f}, {-0.6f, size.y * 0.45f, z}, Paint("Steel", kSteel), kAcross);
  Part(m, P::Sphere, {0.5f, 0.5f, 0.5f}, {0, size.y * 0.45f + 0.8f, 0}, red);  // the lamp
}

void ModelKit::Barrier(GameObject& parent, vec3 size) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const engine::MaterialRef red = Paint("BarrierRed", {0.85f, 0.15f, 0.1f, 1});
  const engine::MaterialRef white = Paint("BufferStopWhite", {0.95f, 0.95f, 0.95f, 1});
  using P = Primitive;
  Part(m, P::Box, size, {0, size.y * 0.5f, 0}, Paint("Trap", {0.5f, 0.22f, 0.12f, 1}));
  for (int i = 0; i < 3; ++i)
    Part(m, P::Box, {size.x + 0.06f, size.y * 0.12f, size.z + 0.06f}, {0, size.y * (0.25f + 0.25f * i), 0},
         i % 2 ? white : red);
}

void ModelKit::SpeedBoard(GameObject& zone, vec3 at) {
  if (!building_) return;
  GameObject& m = Root(zone, at);
  Part(m, Primitive::Cylinder, {0.18f, 2.4f, 0.18f}, {0, 1.2f, 0}, Paint("SignalPost", {0.2f, 0.2f, 0.2f, 1}));
  // The eighth turn about z stands the square on its corner. Its lowest point is then about 0.92
  // below the centre, at 1.98, so it overlaps the post, which ends at 2.4.
  Part(m, Primitive::Box, {1.3f, 1.3f, 0.12f}, {0, 2.9f, 0}, Paint("SpeedBoard", {0.98f, 0.82f, 0.1f, 1}),
       Turn(45, {0, 0, 1}));
  // Slightly thicker than the board, so the mark shows on both faces.
  Part(m, Primitive::Box, {0.5f, 0.5f, 0.16f}, {0, 2.9f, 0}, Paint("Black", {0.1f, 0.1f, 0.1f, 1}), Turn(45, {0, 0, 1}));
}

// The line runs along local x. Parts go straight under root, with no Model object between. For a
// length of 40, width 12 and height 8, the bore is 6.6 wide and 5.6 high.
void ModelKit::TunnelMouths(GameObject& root, float length, float width, float height, bool withHill) {
  if (!building_) return;
  // A hill over an open bore, with a stone portal round each mouth; narrow enough that the side camera,
  // 22 m off the line, stays outside it. The bore is lined dark so its mouths read as openings, and no
  // part of the hill reaches into it, so a camera following the train through meets no solid.
  const engine::MaterialRef hill = Paint("Hill", {0.36f, 0.45f, 0.26f, 1});
  const engine::MaterialRef stone = Paint("Tunnel", {0.25f, 0.22f, 0.2f, 1});
  const engine::MaterialRef bore = Paint("Bore", {0.04f, 0.04f, 0.05f, 1});
  using P = Primitive;
  const float span = length + 0.4f, wall = 0.6f;
  const float boreWidth = width * 0.55f, boreHeight = height * 0.7f;
  // Two flanks beside the bore and a cap on its roof: one hill round it would close the mouths. Where the
  // ground itself rises over the line, it is the hill.
  const float outer = boreWidth * 0.5f + wall, flank = std::min(width * 0.45f, 8.0f), roof = boreHeight + wall;
  if (withHill) {
    for (float z : {-1.0f, 1.0f})
      Part(root, P::Sphere, {span, height * 2.6f, flank * 2.0f}, {0, 0, z * (outer + flank)}, hill);
    // Its underside touches the top of the lining: the centre is half its own height, 0.4 *
    // height, above roof.
    Part(root, P::Sphere, {span, height * 0.8f, (outer + flank) * 2.0f}, {0, roof + height * 0.4f, 0}, hill);
  }
  for (float z : {-1.0f, 1.0f})
    Part(root, P::Box, {span, boreHeight, wall}, {0, boreHeight * 0.5f, z * (boreWidth + wall) * 0.5f}, bore);
  Part(root, P::Box, {span, wall, boreWidth + 2 * wall}, {0, boreHeight + wall * 0.5f, 0}, bore);
  // What the bore leaves of the width is split between two pillars: (12 - 6.6) / 2 = 2.7. The
  // lintel above them fills the height from 5.6 to 8.
  const float pillar = (width - boreWidth) * 0.5f;
  for (float x : {-0.5f, 0.5f}) {
    // The portal's inner face meets the end of the lining: with span 40.4 it is centred at 20.5
    // and covers 20.2 to 20.8.
    const float at = x * (span + wall);
    for (float z : {-1.0f, 1.0f})
      Part(root, P::Box, {wall, boreHeight, pillar}, {at, boreHeight * 0.5f, z * (boreWidth + pillar) * 0.5f}, stone);
    Part(root, P::Box, {wall, height - boreHeight, width}, {at, (height + boreHeight) * 0.5f, 0}, stone);
  }
}

void ModelKit::Ground(GameObject& parent, glm::vec2 min, glm::vec2 max) {
  if (!building_) return;
  GameObject& m = Root(parent);
  const glm::vec2 size = max - min, mid = (max + min) * 0.5f;
  // min and max are x and z, so the second coordinate goes to z. From (-10, 0) to (30, 100) gives
  // a plane of 40 by 100 centred at (10, 50). It lies a little below 0, so that track beds at the
  // line's level show above it.
  Part(m, Primitive::Plane, {size.x, 1, size.y}, {mid.x, -0.08f, mid.y}, Paint("Grass", {0.34f, 0.54f, 0.24f, 1}));
}

void ModelKit::StraightTrack(GameObject& parent, vec3 a, vec3 b) {
  if (!building_) return;
  vec3 d = b - a;
  // Length and direction are taken on the flat. The track lies level at the mean height of a and
  // b, even if the two differ.
  d.y = 0;
  const float length = glm::length(d);
  // Also keeps the division below from dividing by zero when a and b lie at the same place or one
  // above the other.
  if (length < 1e-3f) return;
  d /= length;
  // atan2 takes x first because the angle is counted from +z: a track towards +x gives 90 degrees.
  // Swapping a and b gives the same look, as the parts are symmetrical.
  GameObject& m = Root(parent, (a + b) * 0.5f, glm::angleAxis(std::atan2(d.x, d.z), kUp));  // local z along it
  // Just under the main line's bed and rail tops, so where the two cross the main line is the one seen.
  Part(m, Primitive::Box, {3.2f, 0.1f, length}, {0, -0.09f, 0}, Paint("Ballast", {0.45f, 0.4f, 0.34f, 1}));
  for (float x : {-0.75f, 0.75f})
    Part(m, Primitive::Box, {0.1f, 0.13f, length}, {x, 0.145f, 0}, Paint("Rail", {0.62f, 0.62f, 0.66f, 1}));
}

}  // namespace content

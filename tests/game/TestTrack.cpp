/*
 * Builds the scene that the driving tests run in and keeps pointers to its parts in the fixture.
 * Small helpers make splines, box colliders, followers and cars, and BuildTrack joins them up in
 * dependency order: track first, then the HUD, the junction, the player's train, the zones, and
 * last the optional other train and departure. Later parts take the addresses of earlier ones, so
 * moving a block up can hand on a null pointer. The car helpers are templates because the player's
 * train and the other train use separate car and follower classes.
 */
#include "game/TestTrack.h"

#include <initializer_list>

namespace test_support {

namespace {
using engine::GameObject;
using engine::World;

// Control points become children of the spline's object in the order given, and Point relies on
// that order to find them by index.
splines::Spline& MakeSpline(World& w, const char* name, std::initializer_list<glm::vec3> points) {
  GameObject& root = w.CreateObject(name);
  auto& spline = root.AddComponent<splines::Spline>();
  int i = 0;
  for (const glm::vec3& p : points) {
    GameObject& cp = w.CreateObject(std::string(name) + "_cp" + std::to_string(i++), &root);
    cp.transform().SetPosition(p);
    cp.AddComponent<splines::ControlPoint>();
  }
  return spline;
}

// The index counts child objects, so it holds only while the control points are the spline
// object's first children. There is no check: an index past the end is a mistake in the caller.
splines::ControlPoint& Point(splines::Spline& s, int index) {
  return *s.gameObject().transform().GetChild(index).gameObject().GetComponent<splines::ControlPoint>();
}

// The size is the full extent, centred on the object unless the caller shifts it: 4 along x at 80
// covers 78 to 82.
engine::Collider& AddBox(GameObject& o, glm::vec3 size, bool trigger) {
  auto& c = o.AddComponent<engine::Collider>();
  c.SetSize(size);
  c.SetTrigger(trigger);
  return c;
}

template <class Follower>
Follower& MakeFollower(World& w, const std::string& name, GameObject& parent, float position,
                       const TrackOptions& o, const char* tag = nullptr) {
  GameObject& obj = w.CreateObject(name, &parent);
  // Without a tag the object keeps its default one, so only the followers that a trigger or signal
  // must recognise stand out.
  if (tag) obj.SetTag(tag);
  // No spline is assigned here; only the manager on the train's root is given one.
  auto& f = obj.AddComponent<Follower>();
  f.moveMode = o.mode;
  f.useCache = o.useCache;
  f.SetUpdateIn(o.updateIn);
  f.SetPosition(position);
  return f;
}

template <class Car, class Follower>
Car& MakeCar(World& w, const std::string& name, GameObject& train, float body, const TrackOptions& o,
             const char* bodyTag = nullptr, const char* frontTag = nullptr, const char* backTag = nullptr) {
  GameObject& obj = w.CreateObject(name, &train);
  auto& car = obj.AddComponent<Car>();
  // The axles sit 4 units ahead of and behind the body: a body at 40 gives a front axle at 44 and
  // a back axle at 36.
  car.Waggon = &MakeFollower<Follower>(w, name + "Body", obj, body, o, bodyTag);
  car.FrontAxis = &MakeFollower<Follower>(w, name + "Front", obj, body + 4.0f, o, frontTag);
  car.BackAxis = &MakeFollower<Follower>(w, name + "Back", obj, body - 4.0f, o, backTag);
  return car;
}
}  // namespace

// Options that leave out the other train or the departure also leave their fixture pointers null,
// so a test that uses those parts must ask for them.
void TrackTest::BuildTrack(const TrackOptions& o) {
  Build([&](World& w) {
    // Persistent choices and services.
    gui = &w.CreateObject("GUIManager").AddComponent<GUIManager>();
    w.CreateObject("GameManager").AddComponent<GameManager>();
    GameObject& soundObject = w.CreateObject("SoundManager");
    sound = &soundObject.AddComponent<SoundManager>();
    // The position in s1 is the slot number that effect() takes, so the order and the count both
    // matter.
    for (int i = 0; i < 6; ++i) {
      auto& s = w.CreateObject("Effect" + std::to_string(i), &soundObject).AddComponent<engine::AudioSource>();
      sound->s1.emplace_back(&s);
    }
    sound->m1.emplace_back(&w.CreateObject("Music", &soundObject).AddComponent<engine::AudioSource>());

    // Track.
    mainLine = &MakeSpline(w, "MainLine", {{0, 0, 0}, {150, 0, 0}, {kJunctionX, 0, 0}, {450, 0, 0}, {600, 0, 0},
                                           {800, 0, 100}});
    branch = &MakeSpline(w, "Branch", {{kJunctionX, 0, 0}, {500, 0, -80}, {700, 0, -80}});
    siding = &MakeSpline(w, "Siding", {{700, 0, -80}, {900, 0, -80}});
    otherLine = &MakeSpline(w, "OtherLine", {{0, 0, 40}, {400, 0, 40}, {800, 0, 40}});
    // Joins two points that share the place (300, 0, 0): the third of MainLine and the first of
    // Branch. A train can go on along MainLine or turn off there.
    splines::Connection::Join({&Point(*mainLine, 2), &Point(*branch, 0)});
    // Siding starts where Branch ends, at (700, 0, -80), but this is a follow-up and not a
    // junction, and it is set only on the Branch side.
    Point(*branch, 2).SetFollowUp(&Point(*siding, 0), splines::Heading::Auto);

    // HUD.
    hud = &w.CreateObject("HUD");
    hud->AddComponent<engine::Canvas>();
    GameObject& throttleObject = w.CreateObject("SpeedSlider", hud);
    throttleObject.AddComponent<engine::RectTransform>().position = {500, -200};
    throttleObject.AddComponent<engine::Image>();
    throttle = &throttleObject.AddComponent<engine::Slider>();
    throttle->maxValue = 6.0f;
    GameObject& leverObject = w.CreateObject("JunctionLever", hud);
    leverObject.AddComponent<engine::RectTransform>().position = {-500, -200};
    leverObject.AddComponent<engine::Image>();
    lever = &leverObject.AddComponent<engine::Slider>();
    lever->maxValue = 2.0f;
    // Starts the lever at 1, the middle of its range from 0 to 2.
    lever->SetValue(1.0f);
    brakeButton = &w.CreateObject("BrakeButton", hud);
    brakeButton->AddComponent<engine::RectTransform>().position = {300, -250};
    brakeButton->AddComponent<engine::Image>();
    brakeButton->AddComponent<engine::Button>();

    // Junction metadata and its trigger on the junction point.
    GameObject& junctionPoint = Point(*mainLine, 2).gameObject();
    junction = &junctionPoint.AddComponent<MDJunctionControl>();
    junction->sliderturn = lever;
    // Just past the point: the end of the train clears the junction only once it has gone over it.
    AddBox(junctionPoint, {30, 10, 10}, true).SetCenter({25, 0, 0});
    // The junction is told when the lever is let go, through an operation bound by name, so a
    // renamed method breaks this without a compile error.
    lever->onDragEnd.push_back(engine::Binding::To(*junction, "DragExit"));

    // Player's train.
    playerTrain = &w.CreateObject("PlayerTrain");
    playerTrain->AddComponent<engine::Rigidbody>().isKinematic = true;
    playerTrain->AddComponent<engine::Animator>();
    driver = &playerTrain->AddComponent<TrainManager>();
    // The driver gets the spline and the throttle here, before any frame runs; the cars below are
    // added as children of its root.
    driver->Spline = mainLine;
    driver->SpeedSlider = throttle;
    for (int i = 0; i < 3; ++i) {
      // The bodies stand 11 apart, so the default start of 40 gives 40, 29 and 18. PlaceTrain uses
      // the same spacing and has to change with it.
      const float body = o.frontStart - 11.0f * static_cast<float>(i);
      cars[static_cast<std::size_t>(i)] = &MakeCar<TrainCarManager, SplineController>(
          w, "Car" + std::to_string(i), *playerTrain, body, o, i == 0 ? "Respawn" : nullptr,
          i == 0 ? "MyTrain" : nullptr, i == 2 ? "MyTrain1" : nullptr);
    }
    // Solid boxes go on just the three tagged followers: the front body, the front axle and the
    // very last back axle. With the default start that last axle is at 14, 30 behind the front
    // one.
    AddBox(cars[0]->Waggon->gameObject(), {10, 4, 3}, false);
    AddBox(cars[0]->FrontAxis->gameObject(), {1, 1, 1}, false);
    AddBox(cars[2]->BackAxis->gameObject(), {1, 1, 1}, false);

    // Cab controls, slow-down zone and the start switch.
    GameObject& slowZone = w.CreateObject("SlowZone");
    slowZone.transform().SetPosition({kSlowZoneX, 0, 0});
    cab = &slowZone.AddComponent<GameOver>();
    cab->SpeedSlider = throttle;
    slowZone.AddComponent<engine::AudioSource>();
    // Only the collider depends on the option. The zone object and its component are always made,
    // so cab stays usable, and the brake button below works, even when nothing can enter the zone.
    if (o.zones) AddBox(slowZone, {4, 10, 10}, true);
    auto& buttons = *brakeButton->GetComponent<engine::Button>();
    buttons.onPress.push_back(engine::Binding::To(*cab, "Break"));
    buttons.onRelease.push_back(engine::Binding::To(*cab, "NoBreak"));

    GameObject& switchObject = w.CreateObject("StartSwitch");
    switchObject.transform().SetPosition({kStartSwitchX, 0, 0});
    startSwitch = &switchObject.AddComponent<AutoTrainSttings>();
    // As with the slow-down zone, leaving out the box keeps startSwitch valid, so a test can still
    // set its flag by hand.
    if (o.zones) AddBox(switchObject, {4, 10, 10}, true);

    // Another train with a signal marker on its front.
    if (o.otherTrain) {
      otherTrain = &w.CreateObject("OtherTrain");
      otherTrain->AddComponent<engine::Rigidbody>().isKinematic = true;
      otherDriver = &otherTrain->AddComponent<TrainManager1>();
      otherDriver->Spline1 = otherLine;
      for (int i = 0; i < 2; ++i)
        otherCars[static_cast<std::size_t>(i)] = &MakeCar<TrainCarManager1, SplineController1>(
            w, "OtherCar" + std::to_string(i), *otherTrain, 100.0f - 11.0f * static_cast<float>(i), o,
            i == 0 ? "red" : nullptr);
      // The box is on the front body, the same object that carries the "red" tag, so whatever
      // touches it can read the marker.
      AddBox(otherCars[0]->Waggon->gameObject(), {10, 4, 3}, false);
    }

    if (o.departure) {
      introCamera = &w.CreateObject("IntroCamera");
      introCamera->AddComponent<engine::Camera>();
      // The camera starts inactive, so a test can tell when the departure turns it on.
      introCamera->SetActive(false);
      GameObject& d = w.CreateObject("Departure");
      departure = &d.AddComponent<StartTrainMovement>();
      departure->TrainScript = playerTrain;
      departure->Camera = introCamera;
      departure->canvas = hud;
      // The first digit is the car and the second the part, with 1 for body, 2 for front axle and
      // 3 for back axle: Train23 is the back axle of the second car.
      departure->Train11SplineScript = &cars[0]->Waggon->gameObject();
      departure->Train12SplineScript = &cars[0]->FrontAxis->gameObject();
      departure->Train13SplineScript = &cars[0]->BackAxis->gameObject();
      departure->Train21SplineScript = &cars[1]->Waggon->gameObject();
      departure->Train22SplineScript = &cars[1]->FrontAxis->gameObject();
      departure->Train23SplineScript = &cars[1]->BackAxis->gameObject();
      departure->Train31SplineScript = &cars[2]->Waggon->gameObject();
      departure->Train32SplineScript = &cars[2]->FrontAxis->gameObject();
      departure->Train33SplineScript = &cars[2]->BackAxis->gameObject();
    }
  });
}

// Reads through the car pointers, so it needs BuildTrack first. The order is fixed at three per
// car, so index 3 is the second car's body.
std::vector<SplineController*> TrackTest::followers() const {
  std::vector<SplineController*> out;
  for (auto* car : cars) {
    out.push_back(car->Waggon.get());
    out.push_back(car->FrontAxis.get());
    out.push_back(car->BackAxis.get());
  }
  return out;
}

}  // namespace test_support

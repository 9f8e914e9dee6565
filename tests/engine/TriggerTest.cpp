// Trigger detection: which pairs report, enter / stay / exit, and the world changing under it.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::World;

// Frames of exactly one physics step.
constexpr float kStep = 0.02f;

// The size is the full edge length, so the default box reaches 0.5 from its centre on each axis.
Collider& AddBox(GameObject& o, bool trigger, glm::vec3 size = glm::vec3(1.0f)) {
  Collider& c = o.AddComponent<Collider>();
  c.SetTrigger(trigger);
  c.SetSize(size);
  return c;
}

// A static trigger "Zone" at the origin and a kinematic "Car" far away; both unit boxes.
class Triggers : public EngineTest {
 public:  // cases in tables reach the fixture through a reference
  Probe* zone = nullptr;
  Probe* car = nullptr;
  // The step after the build lets the world settle with the boxes five apart, and emptying the
  // journal means a test sees only what it causes itself.
  void SetUp() override {
    Build([&](World& w) {
      zone = &Spawn(w, "Zone");
      AddBox(zone->gameObject(), true);
      car = &Spawn(w, "Car");
      car->gameObject().AddComponent<Rigidbody>();
      AddBox(car->gameObject(), false);
      car->transform().SetPosition({5, 0, 0});
    });
    Steps(1);
    journal.Take();
  }
  // Each frame lasts exactly one physics step, so n is also the number of detection passes.
  void Steps(int n) { Step(n, kStep); }
  // Empties the journal as it reads, so each call returns what happened since the last one. Lines
  // of other kinds are dropped too.
  Lines Events() {
    Lines out = journal.Only({"Enter", "Stay", "Exit"});
    journal.Take();
    return out;
  }
  // Picks the lines told to one object: "Zone.Enter(Car)" belongs to Zone, not to Car. The dot
  // keeps a longer name with the same start from matching. The lines of other objects are lost as
  // well, so two calls in a row can't be used to read both sides.
  Lines EventsOf(const std::string& who) {
    Lines out;
    for (const std::string& l : Events())
      if (l.rfind(who + ".", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(Triggers, EnterThenStayEveryStepThenExit) {
  Steps(2);
  EXPECT_EQ(Events(), Lines{});
  // The car now spans 0 to 1 on x and the zone -0.5 to 0.5, so they share half a unit.
  car->transform().SetPosition({0.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Events(), (Lines{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
  Steps(2);
  // Two steps give two rounds of stays, and the step that reported the enter gave no stay of its
  // own.
  EXPECT_EQ(Events(), (Lines{"Zone.Stay(Car)", "Car.Stay(Zone)", "Zone.Stay(Car)", "Car.Stay(Zone)"}));
  car->transform().SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_EQ(Events(), (Lines{"Zone.Exit(Car)", "Car.Exit(Zone)"}));
  Steps(2);
  EXPECT_EQ(Events(), Lines{});
}

TEST_F(Triggers, NoStepNoDetection) {
  car->transform().SetPosition({0, 0, 0});
  // Just short of the 0.02 step. The time is kept, so the 0.001 of the next frame completes the
  // step and the overlap is found then.
  world.Frame(0.019f);
  EXPECT_EQ(Events(), Lines{});
  world.Frame(0.001f);
  EXPECT_EQ(Events(), (Lines{"Zone.Enter(Car)", "Car.Enter(Zone)"}));
  // The five frames that follow hold 0.5 seconds, enough for 25 steps at normal speed, but scaled
  // to zero they add nothing.
  engine::Time::SetTimeScale(0);
  car->transform().SetPosition({5, 0, 0});
  Step(5, 0.1f);
  EXPECT_EQ(Events(), Lines{}) << "no exit while paused: nothing is stepped";
}

// Each case places the zone and the car, then checks one step's verdict on the unit-box world bounds.
TEST(TriggerBounds, WorldSpaceBoxesJustInsideAndJustOutside) {
  struct Case {
    const char* what;
    std::function<void(GameObject& zone, Collider& zoneBox, GameObject& car)> place;
    bool overlap;
  };
  const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  // Two unit boxes overlap while their centres are less than 1 apart on every axis. One axis is
  // enough to separate them: the diagonal case is within reach on x at 0.9 but not on y at 1.1.
  const Case cases[] = {
      {"x just inside", [](auto&, auto&, GameObject& c) { c.transform().SetPosition({0.999f, 0, 0}); }, true},
      {"x just outside", [](auto&, auto&, GameObject& c) { c.transform().SetPosition({1.001f, 0, 0}); }, false},
      {"y just inside", [](auto&, auto&, GameObject& c) { c.transform().SetPosition({0, -0.999f, 0}); }, true},
      {"z just outside", [](auto&, auto&, GameObject& c) { c.transform().SetPosition({0, 0, -1.001f}); }, false},
      {"diagonal gap", [](auto&, auto&, GameObject& c) { c.transform().SetPosition({0.9f, 1.1f, 0}); }, false},
      {"rotated car reaches further",
       [&](auto&, auto&, GameObject& c) {
         // Turned by 45 degrees, the unit box reaches about 0.707 along x instead of 0.5. With the
         // zone's 0.5 the limit is about 1.207, so 1.2 is inside.
         c.transform().SetPosition({1.2f, 0, 0});
         c.transform().SetRotation(yaw45);
       },
       true},
      {"rotated car, beyond its corner",
       [&](auto&, auto&, GameObject& c) {
         // Just past the same limit of about 1.207.
         c.transform().SetPosition({1.22f, 0, 0});
         c.transform().SetRotation(yaw45);
       },
       false},
      {"scaled zone",
       [](GameObject& z, auto&, GameObject& c) {
         // The scale stretches the zone's reach on x to 1.5, which with the car's 0.5 puts the
         // limit at 2.
         z.transform().SetLocalScale({3, 1, 1});
         c.transform().SetPosition({1.99f, 0, 0});
       },
       true},
      {"zone box off centre, just outside",
       [](auto&, Collider& box, GameObject& c) {
         // The box now spans 1.5 to 2.5 on x, while the car's near side is at 2.51.
         box.SetCenter({2, 0, 0});
         c.transform().SetPosition({3.01f, 0, 0});
       },
       false},
      {"zone box off centre, inside",
       [](auto&, Collider& box, GameObject& c) {
         // The same box, but the car's near side is at 2.49 and so just inside 2.5.
         box.SetCenter({2, 0, 0});
         c.transform().SetPosition({2.99f, 0, 0});
       },
       true},
      {"zone under a moved parent",
       [](GameObject& z, auto&, GameObject& c) {
         // Only the holder is moved. The zone goes with it to x = 10, which leaves the car 0.9
         // away.
         z.transform().parent()->gameObject().transform().SetPosition({10, 0, 0});
         c.transform().SetPosition({10.9f, 0, 0});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto j = std::make_shared<Journal>();
    GameObject* zone = nullptr;
    Collider* zoneBox = nullptr;
    GameObject* car = nullptr;
    w.BuildNow([&](World& bw) {
      GameObject& holder = bw.CreateObject("Holder");
      zone = &bw.CreateObject("Zone", &holder);
      // The car has no probe, so an overlap is expected to leave just the zone's line.
      zone->AddComponent<Probe>(j, "Zone");
      zoneBox = &AddBox(*zone, true);
      car = &bw.CreateObject("Car");
      car->AddComponent<Rigidbody>();
      AddBox(*car, false);
    });
    // Placed after the build but before the first step, so an overlap shows up as an enter in that
    // step.
    c.place(*zone, *zoneBox, *car);
    w.Frame(kStep);
    EXPECT_EQ(j->Only({"Enter"}), c.overlap ? Lines{"Zone.Enter(Car)"} : Lines{});
  }
}

// World bounds are cached on the object's transform; moving a parent must still move them.
TEST_F(Triggers, MovingAParentMovesTheBoundsOfItsChildren) {
  GameObject& rig = world.CreateObject("Rig");
  car->transform().SetParent(&rig.transform());
  car->transform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Enter(Car)"});
  // This read also fills the cache while the car is at the origin. Without it, the check after the
  // rig moves would not show that a parent's move makes old bounds invalid.
  const engine::Aabb before = car->GetComponent<Collider>()->worldBounds();
  EXPECT_FLOAT_EQ(before.min.x, -0.5f);
  rig.transform().SetPosition({5, 0, 0});
  // Read before any step runs: the bounds must follow at once, from -0.5 to 4.5, and not wait for
  // the next detection.
  EXPECT_FLOAT_EQ(car->GetComponent<Collider>()->worldBounds().min.x, 4.5f);
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Exit(Car)"});
}

TEST(TriggerRules, WhichPairsReport) {
  struct Side {
    bool trigger;
    bool body;
  };
  struct Case {
    const char* what;
    Side a, b;
    bool reports;
  };
  // A pair reports when at least one side is a trigger and at least one side has a body; the two
  // may be the same side, as with a body trigger against a static collider. Each row that doesn't
  // report lacks one of the two.
  const Case cases[] = {
      {"static trigger, static collider", {true, false}, {false, false}, false},
      {"two static triggers", {true, false}, {true, false}, false},
      {"body collider, static collider", {false, true}, {false, false}, false},
      {"body collider, static trigger", {false, true}, {true, false}, true},
      {"body trigger, static collider", {true, true}, {false, false}, true},
      {"two body triggers", {true, true}, {true, true}, true},
      {"two body colliders", {false, true}, {false, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto j = std::make_shared<Journal>();
    w.BuildNow([&](World& bw) {
      // Neither object is moved, so the boxes lie on top of each other and the flags alone decide
      // the outcome.
      for (const auto& [name, side] : {std::pair{"A", c.a}, std::pair{"B", c.b}}) {
        GameObject& o = bw.CreateObject(name);
        o.AddComponent<Probe>(j, name);
        if (side.body) o.AddComponent<Rigidbody>();
        AddBox(o, side.trigger);
      }
    });
    w.Frame(kStep);
    EXPECT_EQ(j->Only({"Enter"}), c.reports ? (Lines{"A.Enter(B)", "B.Enter(A)"}) : Lines{});
  }
}

TEST_F(Triggers, BodyOnAParentCountsAndOneBodyNeverTriggersItself) {
  // The car's body carries a child trigger overlapping the car's own box: no self-report.
  GameObject& sensor = world.CreateObject("Sensor", &car->gameObject());
  sensor.AddComponent<Probe>(journalPtr, "Sensor");
  AddBox(sensor, true);
  // The sensor has no body of its own, so the lookup must climb to the car's.
  EXPECT_EQ(sensor.GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  Steps(2);
  EXPECT_EQ(Events(), Lines{});

  // A static box touched only by the child trigger still reports: the parent's body counts.
  GameObject& post = world.CreateObject("Post");
  post.AddComponent<Probe>(journalPtr, "Post");
  AddBox(post, false);
  // The post overlaps the car's own box as well, but neither of those two is a trigger, so the
  // sensor's pair is the only one that reports.
  post.transform().SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_EQ(journal.Only({"Enter"}), (Lines{"Sensor.Enter(Post)", "Post.Enter(Sensor)"}));
}

// The cached bounds follow every field they are made from, not only the transform.
TEST_F(Triggers, ChangingTheColliderItselfUpdatesItsBounds) {
  Collider& box = *car->GetComponent<Collider>();
  // Reading the bounds between the changes fills the cache each time, so every setter has to make
  // it invalid by itself. The car's centre is at 5 and its half size 0.5, which gives 5.5.
  EXPECT_FLOAT_EQ(box.worldBounds().max.x, 5.5f);
  // Half of 3 is 1.5, so the far side moves to 5 + 1.5 = 6.5.
  box.SetSize({3, 1, 1});
  EXPECT_FLOAT_EQ(box.worldBounds().max.x, 6.5f);
  // The centre moves from 5 to 4, and 4 + 1.5 = 5.5.
  box.SetCenter({-1, 0, 0});
  EXPECT_FLOAT_EQ(box.worldBounds().max.x, 5.5f);
  box.SetRadius(4);
  EXPECT_FLOAT_EQ(box.worldBounds().max.x, 5.5f) << "a box ignores the radius";
  // The radius set earlier takes effect now: centre 4 less radius 4 puts the near side at 0,
  // inside the zone, which ends at 0.5.
  box.SetShape(Collider::Shape::Sphere);
  EXPECT_FLOAT_EQ(box.worldBounds().min.x, 0.0f);
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Enter(Car)"}) << "the grown sphere reaches the zone";
}

// A step where nothing moved may reuse the last step's pairs, but only if nothing they depend on changed.
TEST_F(Triggers, StillSceneStillNoticesFlagsAndBoundsReadEarly) {
  car->transform().SetPosition({0, 0, 0});
  // The second step runs with nothing moved, so last step's pairs may already be in reuse when the
  // flag changes.
  Steps(2);
  EXPECT_EQ(EventsOf("Zone"), (Lines{"Zone.Enter(Car)", "Zone.Stay(Car)"}));
  Collider& zoneBox = *zone->GetComponent<Collider>();
  // Neither box moves, but without the flag no side is a trigger, so the pair must end with an
  // exit.
  zoneBox.SetTrigger(false);
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Exit(Car)"});
  zoneBox.SetTrigger(true);
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Enter(Car)"});

  // Game code reading the bounds right after a move refreshes the cache before the step does.
  car->transform().SetPosition({5, 0, 0});
  (void)car->GetComponent<Collider>()->worldBounds();
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Exit(Car)"});
}

// A still pair hands out its stays from a list made once; whoever starts listening must be on it.
TEST_F(Triggers, StaysOfAStillPairReachReceiversAddedLaterAndNotThoseSwitchedOff) {
  car->transform().SetPosition({0, 0, 0});
  Steps(2);
  // Drops the enter and the first stays, so the next check holds just the step after the guard was
  // added.
  Events();
  zone->gameObject().AddComponent<Probe>(journalPtr, "Guard");
  Steps(1);
  EXPECT_EQ(Events(), (Lines{"Zone.Stay(Car)", "Guard.Stay(Car)", "Car.Stay(Zone)"}));
  // Switches off one component, not the object. The collider stays active, so the pair goes on and
  // the guard and the car still hear their stays.
  zone->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(Events(), (Lines{"Guard.Stay(Car)", "Car.Stay(Zone)"}));
  zone->SetEnabled(true);
  // Runs in the middle of handing out the stays. Whether a receiver is still active must therefore
  // be checked right before each call, not once when the list is made.
  zone->On("Stay", [&] { zone->gameObject().SetActive(false); });
  Steps(1);
  EXPECT_EQ(Events(), (Lines{"Zone.Stay(Car)", "Car.Stay(Zone)"})) << "the zone switched itself off: its guard hears nothing";
}

// Whether a box moves with a body is a matter of the hierarchy now, not of when the box woke.
TEST_F(Triggers, BodyAddedAfterTheBoxOrAboveItLaterStillCounts) {
  GameObject& van = world.CreateObject("Van");
  van.AddComponent<Probe>(journalPtr, "Van");
  Collider& vanBox = AddBox(van, false);
  // Added after the box on purpose: the lookup must find the body although there was none when the
  // box was created.
  van.AddComponent<Rigidbody>();
  EXPECT_EQ(vanBox.attachedRigidbody(), van.GetComponent<Rigidbody>());

  GameObject& crate = world.CreateObject("Crate");
  crate.AddComponent<Probe>(journalPtr, "Crate");
  Collider& crateBox = AddBox(crate, false);
  crate.transform().SetPosition({5, 0, 3});
  // The crate keeps its place in the world, so it now sits 3 along z from the car. Moving the car
  // to z = -3 therefore brings the crate to the origin.
  crate.transform().SetParent(&car->transform());
  EXPECT_EQ(crateBox.attachedRigidbody(), car->GetComponent<Rigidbody>());
  car->transform().SetPosition({0, 0, -3});  // the crate rides along into the zone; the car stays out
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), (Lines{"Zone.Enter(Van)", "Zone.Enter(Crate)"}));

  // The crate stays in the zone, but without the car's body neither side has one, so the pair ends
  // although nothing moved.
  crate.transform().SetParent(nullptr);
  EXPECT_EQ(crateBox.attachedRigidbody(), nullptr);
  Steps(1);
  EXPECT_EQ(EventsOf("Zone"), (Lines{"Zone.Exit(Crate)", "Zone.Stay(Van)"}));
}

// Deactivating either side ends the pair for the side still active; reactivating starts it again.
TEST_F(Triggers, DeactivationEndsThePairAndReactivationRestartsIt) {
  struct Case {
    const char* what;
    // Takes the fixture as an argument and returns the object to switch off; the watcher is the
    // other side, which stays active and must hear about it.
    std::function<GameObject&(Triggers&)> toggled;
    std::string watcher;
    std::string enter, exit;
  };
  const Case cases[] = {
      {"car off", [](Triggers& t) -> GameObject& { return t.car->gameObject(); }, "Zone", "Zone.Enter(Car)",
       "Zone.Exit(Car)"},
      {"zone off", [](Triggers& t) -> GameObject& { return t.zone->gameObject(); }, "Car", "Car.Enter(Zone)",
       "Car.Exit(Zone)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car->transform().SetPosition({0, 0, 0});
    Steps(2);
    // The stay line is made from the enter line: the text from the bracket on, such as "(Car)", is
    // put after "Zone.Stay".
    EXPECT_EQ(EventsOf(c.watcher), (Lines{c.enter, c.watcher + ".Stay" + c.enter.substr(c.enter.find('('))}));
    c.toggled(*this).SetActive(false);
    // Three steps but one expected exit, so the end of a pair must not be reported again.
    Steps(3);
    EXPECT_EQ(EventsOf(c.watcher), Lines{c.exit});
    c.toggled(*this).SetActive(true);
    Steps(1);
    // An enter and not a stay: the pair was forgotten while one side was off, although the boxes
    // never moved apart.
    EXPECT_EQ(EventsOf(c.watcher), Lines{c.enter});
    // Parts the boxes and drops the exit lines, so the next case starts as the first one did.
    car->transform().SetPosition({5, 0, 0});
    Steps(1);
    journal.Take();
  }
}

TEST_F(Triggers, DeactivatingAParentEndsThePair) {
  GameObject& rig = world.CreateObject("Rig");
  car->transform().SetParent(&rig.transform());
  car->transform().SetPosition({0, 0, 0});
  Steps(1);
  journal.Take();
  // The car's own switch is untouched; it goes inactive only through its parent, and that must end
  // the pair too.
  rig.SetActive(false);
  Steps(2);
  EXPECT_EQ(EventsOf("Zone"), Lines{"Zone.Exit(Car)"});
}

TEST_F(Triggers, DestroyingEitherSideReportsExitOnceToTheOther) {
  for (const bool destroyCar : {true, false}) {
    SCOPED_TRACE(destroyCar ? "car destroyed" : "zone destroyed");
    World w;
    auto j = std::make_shared<Journal>();
    Probe *z = nullptr, *c = nullptr;
    w.BuildNow([&](World& bw) {
      z = &bw.CreateObject("Zone").AddComponent<Probe>(j, "Zone");
      AddBox(z->gameObject(), true);
      c = &bw.CreateObject("Car").AddComponent<Probe>(j, "Car");
      c->gameObject().AddComponent<Rigidbody>();
      AddBox(c->gameObject(), false);
    });
    w.Frame(kStep);
    j->Take();
    // The probe on the destroyed side must not be used after this; the checks below read the
    // journal only.
    w.Destroy((destroyCar ? c : z)->gameObject());
    for (int i = 0; i < 3; ++i) w.Frame(kStep);
    const std::string exit = destroyCar ? "Zone.Exit(Car)" : "Car.Exit(Zone)";
    EXPECT_EQ(j->Count(exit), 1);
    const Lines events = j->Only({"Enter", "Stay", "Exit"});
    // Keeps everything from the exit on. Equal to that one line, it shows that the exit was the
    // last event; if the exit were missing, the list would be empty and the check would fail.
    const Lines after(std::find(events.begin(), events.end(), exit), events.end());
    EXPECT_EQ(after, Lines{exit}) << "nothing reported with a destroyed side after its exit";
  }
}

// Callbacks that switch objects off or add colliders must not upset the step they run in.
TEST_F(Triggers, CallbacksMayChangeTheWorld) {
  GameObject* spawned = nullptr;
  zone->On("Enter", [&] {
    // The van's own enter calls this handler again, so without the guard each van would bring
    // another.
    if (spawned) return;
    car->gameObject().SetActive(false);
    // Left at the origin, inside the zone, so that a later step has a new pair to find.
    spawned = &world.CreateObject("Van");
    spawned->AddComponent<Probe>(journalPtr, "Van");
    spawned->AddComponent<Rigidbody>();
    AddBox(*spawned, false);
  });
  car->transform().SetPosition({0, 0, 0});
  Steps(3);
  const Lines zoneEvents = EventsOf("Zone");
  EXPECT_EQ(std::count(zoneEvents.begin(), zoneEvents.end(), "Zone.Enter(Car)"), 1);
  EXPECT_EQ(std::count(zoneEvents.begin(), zoneEvents.end(), "Zone.Exit(Car)"), 1);
  EXPECT_EQ(std::count(zoneEvents.begin(), zoneEvents.end(), "Zone.Enter(Van)"), 1);
  // The car is switched off during its own enter, so no later step may count it as still inside.
  EXPECT_EQ(std::count(zoneEvents.begin(), zoneEvents.end(), "Zone.Stay(Car)"), 0);
}

}  // namespace
}  // namespace engine_test

// The frame loop: phase order, the fixed-step accumulator and the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/EngineTestSupport.h"
#include "platform/engine/UI.h"

namespace engine_test {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Time;
using engine::World;

// These tests advance a World one Frame(dt) at a time and compare the lines that probes write into
// a journal with the expected ones. Each frame adds its scaled time to an accumulator, runs as
// many 0.02 s physics steps as fit, then goes on through Update, LateUpdate and drawing. Build
// fills the fixture's world, while the table tests make a World and a Journal per case. The time
// scale is set through static Time functions, so a case has to set it before its first frame.
class Frame : public EngineTest {};

// Writes a line on destruction and nothing else, so the object carrying it adds no Update or Start
// lines to an expected order.
class DestroyProbe : public engine::Component {
 public:
  explicit DestroyProbe(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
  void OnDestroy() override { journal->Add(gameObject().name() + ".OnDestroy"); }
  // Shared ownership keeps the journal alive until the last probe has written to it.
  std::shared_ptr<Journal> journal;
};

Collider& AddBox(GameObject& o, bool trigger, glm::vec3 size = glm::vec3(1.0f)) {
  Collider& c = o.AddComponent<Collider>();
  c.SetTrigger(trigger);
  c.SetSize(size);
  return c;
}

TEST_F(Frame, PhasesRunInOrder) {
  FollowerProbe* a = nullptr;
  GameObject* button = nullptr;
  GameObject* doomed = nullptr;
  Build([&](World& w) {
    a = &Spawn<FollowerProbe>(w, "A");
    a->gameObject().AddComponent<Rigidbody>();
    AddBox(a->gameObject(), true);
    AddBox(w.CreateObject("B"), false);

    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    button = &w.CreateObject("Button", &canvas);
    button->AddComponent<engine::RectTransform>();
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>().onClick.push_back(engine::Binding::To(*a, "Pong"));

    doomed = &w.CreateObject("C");
    doomed->AddComponent<DestroyProbe>(journalPtr);
  });
  world.AddFixedStepHook(*a, [&](float dt) { journal.Add("hook"); });
  // Both are set going during Start, in the zero-length frame, so the call falls due and the
  // routine first resumes in the frame under test.
  a->On("Start", [&] {
    a->Invoke("Ping", 0.01f);
    a->StartCoroutine(a->NoteEachFrame("routine"));
  });
  world.Frame(0.0f);  // starts everything, no physics step
  // Drops the startup lines; what follows belongs to a single frame.
  journal.Take();

  world.input().Click(*button);
  // Requested before the frame begins, yet C.OnDestroy is expected after "draw": destruction waits
  // for the end of the frame.
  world.Destroy(*doomed);
  // 0.02 s is exactly one step, so each physics line appears once, and it is past the 0.01 s at
  // which Ping is due.
  world.Frame(0.02f, [&] { journal.Add("draw"); });
  EXPECT_EQ(journal.Take(), (Lines{"A.FixedUpdate", "A.AfterFixedUpdate", "hook", "A.Enter(B)", "A.Pong", "A.Update",
                                   "A.AfterUpdate", "A.Ping", "A.routine", "A.LateUpdate", "A.AfterLateUpdate", "draw",
                                   "C.OnDestroy"}));
}

// Hooks run before rigid bodies move; trigger detection sees where they moved to in the same step.
TEST_F(Frame, HooksSeeBodiesBeforeTheyMoveAndTriggersAfter) {
  Probe* zone = nullptr;
  Rigidbody* body = nullptr;
  Build([&](World& w) {
    zone = &Spawn(w, "Zone");
    AddBox(zone->gameObject(), true);
    GameObject& rock = w.CreateObject("Rock");
    // Unit boxes overlap once their centres are less than 1 apart. At 1.1 the rock is clear of the
    // zone; one 0.02 s step at -10 moves it down 0.2 to 0.9, which is inside.
    rock.transform().SetPosition({0, 1.1f, 0});
    body = &rock.AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->useGravity = false;
    body->velocity = {0, -10, 0};
    AddBox(rock, false);
  });
  std::vector<float> seen;
  world.AddFixedStepHook(*zone, [&](float dt) {
    EXPECT_FLOAT_EQ(dt, Time::fixedDeltaTime());
    seen.push_back(body->transform().position().y);
  });
  world.Frame(0.02f);
  // Has to be an ASSERT, because the next line reads seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0], 1.1f);
  EXPECT_NEAR(body->transform().position().y, 0.9f, 1e-4f);
  EXPECT_EQ(journal.Only({"Enter"}), Lines{"Zone.Enter(Rock)"});
}

// Counts lines, not steps, so it equals the number of steps only while the world holds a single
// active probe.
int FixedSteps(const Journal& j) { return static_cast<int>(j.Only({"FixedUpdate"}).size()); }

// For example, three frames of 1/60 s add up to 0.05 s, which is two steps of 0.02 s with 0.01 s
// left over.
TEST_F(Frame, WholeFixedStepsOnlyAndTheRemainderCarriesOver) {
  struct Case {
    const char* what;
    std::vector<float> frames;
    int steps;
  };
  const Case cases[] = {
      {"0.019 s is short of a step", {0.019f}, 0},
      {"0.02 s is one step", {0.02f}, 1},
      {"two halves make a step", {0.01f, 0.01f}, 1},
      {"0.039 s is still one step", {0.039f}, 1},
      {"0.04 s is two steps", {0.04f}, 2},
      {"a long frame catches up", {0.2f}, 10},
      {"three 60 Hz frames", {1 / 60.0f, 1 / 60.0f, 1 / 60.0f}, 2},
      {"no time, no step", {0.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per case starts with an empty accumulator, so no remainder leaks in from the
    // case before.
    World w;
    auto j = std::make_shared<Journal>();
    w.BuildNow([&](World& bw) { bw.CreateObject("A").AddComponent<Probe>(j, "A"); });
    for (float dt : c.frames) w.Frame(dt);
    EXPECT_EQ(FixedSteps(*j), c.steps);
  }
}

TEST_F(Frame, SixtyFramesOfASixtiethMakeFiftySteps) {
  Build([&](World& w) { Spawn(w, "A"); });
  Step(60);
  // A frame of 0.0167 s is shorter than a step, so all 50 steps come from carried remainders;
  // dropping the remainder would give none.
  EXPECT_EQ(FixedSteps(journal), 50);
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
  EXPECT_EQ(Time::frameCount(), 60u);
}

// The accumulator is fed with scaled time: 0.04 s at half speed is 0.02 s and gives one step,
// while 0.039 s gives 0.0195 s and none.
TEST_F(Frame, TimeScaleScalesStepsAndZeroStopsThem) {
  struct Case {
    const char* what;
    float scale;
    float dt;
    int frames;
    int steps;
  };
  const Case cases[] = {
      {"paused", 0.0f, 0.5f, 4, 0},
      {"half speed, just enough", 0.5f, 0.04f, 1, 1},
      {"half speed, just short", 0.5f, 0.039f, 1, 0},
      {"double speed", 2.0f, 0.01f, 1, 1},
      {"double speed, two steps", 2.0f, 0.02f, 1, 2},
      {"negative clamps to paused", -1.0f, 0.5f, 2, 0},
      {"NaN clamps to paused", std::numeric_limits<float>::quiet_NaN(), 0.5f, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto j = std::make_shared<Journal>();
    w.BuildNow([&](World& bw) { bw.CreateObject("A").AddComponent<Probe>(j, "A"); });
    Time::SetTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) w.Frame(c.dt);
    EXPECT_EQ(FixedSteps(*j), c.steps);
    EXPECT_EQ(static_cast<int>(j->Only({"Update"}).size()), c.frames) << "Update runs whatever the scale";
    // Negated rather than written as scale <= 0, so that NaN, which fails every comparison, is
    // checked here together with zero and the negative scale.
    if (!(c.scale > 0)) {
      EXPECT_EQ(Time::timeScale(), 0.0f);
      EXPECT_EQ(Time::time(), 0.0);
      EXPECT_EQ(Time::deltaTime(), 0.0f);
      EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.dt);
    }
  }
}

TEST_F(Frame, PausedFramesLeaveNothingToCatchUpOnResume) {
  Build([&](World& w) { Spawn(w, "A"); });
  world.Frame(0.019f);
  Time::SetTimeScale(0);
  // Five seconds pass here unscaled. Were they accumulated, resuming would run 250 steps at once.
  Step(10, 0.5f);
  EXPECT_EQ(FixedSteps(journal), 0);
  Time::SetTimeScale(1);
  // A zero-length frame adds no time of its own, so it could only run steps left over from the
  // pause.
  world.Frame(0.0f);
  EXPECT_EQ(FixedSteps(journal), 0) << "the 0.019 s before the pause is still short of a step";
  // 0.019 + 0.005 = 0.024 s, enough for one step.
  world.Frame(0.005f);
  EXPECT_EQ(FixedSteps(journal), 1);
}

TEST_F(Frame, TimeReadsFixedValuesInsideStepsAndFrameValuesOutside) {
  Probe* a = nullptr;
  Build([&](World& w) { a = &Spawn(w, "A"); });
  std::vector<std::pair<float, double>> fixed, update;
  a->On("FixedUpdate", [&] { fixed.emplace_back(Time::deltaTime(), Time::time()); });
  a->On("Update", [&] { update.emplace_back(Time::deltaTime(), Time::time()); });
  Time::SetTimeScale(0.5f);
  // 0.08 s at half speed is 0.04 s of game time, so two steps run. Inside them deltaTime is the
  // step length and time is the end of that step, 0.02 and then 0.04; Update sees the whole scaled
  // frame.
  world.Frame(0.08f);
  ASSERT_EQ(fixed.size(), 2u);
  EXPECT_FLOAT_EQ(fixed[0].first, 0.02f);
  EXPECT_NEAR(fixed[0].second, 0.02, 1e-6);
  EXPECT_FLOAT_EQ(fixed[1].first, 0.02f);
  EXPECT_NEAR(fixed[1].second, 0.04, 1e-6);
  ASSERT_EQ(update.size(), 1u);
  EXPECT_FLOAT_EQ(update[0].first, 0.04f);
  EXPECT_NEAR(update[0].second, 0.04, 1e-6);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.08f);
}

}  // namespace
}  // namespace engine_test

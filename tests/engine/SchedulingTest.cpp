// Delayed calls (Invoke, InvokeRepeating) and routines, all in game time.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Time;
using engine::World;

// Frames of 1/32 s keep every due time below exact in binary.
constexpr float kDt = 1.0f / 32.0f;

// Each test hands a delayed call or a routine to a started probe and checks in which frame its
// line turns up. Calls are scheduled by operation name: "Ping" on probe A writes "A.Ping". Both
// calls and routines are handled after Update and before LateUpdate, calls first. Their delays are
// measured in game time, so the time scale slows or stops them, while NextFrame counts frames
// instead. At 1/32 s a frame, a delay of 0.125 s ends in frame 4.
class Scheduling : public EngineTest {
 protected:
  Probe* a = nullptr;
  void SetUp() override {
    Build([&](World& w) { a = &Spawn(w, "A"); });
    // A zero-length frame runs Start without moving game time or the physics accumulator.
    Step(1, 0.0f);
    journal.Take();
  }
  // Frame numbers (1-based, from now) in which `line` was written, over `frames` frames of kDt.
  std::vector<int> FramesWith(const std::string& line, int frames) {
    std::vector<int> out;
    for (int i = 1; i <= frames; ++i) {
      world.Frame(kDt);
      // Take empties the journal every frame, so lines other than the wanted one are lost to later
      // checks. A line written twice in a frame yields its number twice.
      for (const std::string& l : journal.Take())
        if (l == line) out.push_back(i);
    }
    return out;
  }
};

TEST_F(Scheduling, InvokeRunsInTheFirstFrameAtOrPastItsDueTime) {
  struct Case {
    float delay;
    int frame;
  };
  // Three frames make 0.09375 s and four make 0.125 s, so 0.124 and 0.125 both end in frame 4 and
  // 0.126 has to wait for frame 5. A delay of 0 still waits for the next frame.
  for (const Case c : {Case{0.0f, 1}, Case{0.124f, 4}, Case{0.125f, 4}, Case{0.126f, 5}}) {
    SCOPED_TRACE(c.delay);
    a->Invoke("Ping", c.delay);
    EXPECT_TRUE(a->IsInvoking("Ping"));
    EXPECT_EQ(FramesWith("A.Ping", 8), std::vector<int>{c.frame});
    EXPECT_FALSE(a->IsInvoking("Ping"));
  }
}

TEST_F(Scheduling, InvokeRepeatingKeepsItsPeriodUntilCancelled) {
  a->InvokeRepeating("Ping", 0.0625f, 0.125f);
  // The first call is due after 2 frames and the period is 4 frames, hence 2, 6, 10, 14.
  EXPECT_EQ(FramesWith("A.Ping", 16), (std::vector<int>{2, 6, 10, 14}));
  EXPECT_TRUE(a->IsInvoking("Ping"));
  a->CancelInvoke("Ping");
  EXPECT_FALSE(a->IsInvoking("Ping"));
  EXPECT_EQ(FramesWith("A.Ping", 16), std::vector<int>{});
}

TEST_F(Scheduling, CancelInvokeWithoutANameCancelsEveryCallOfTheComponent) {
  a->Invoke("Ping", 0.0625f);
  a->InvokeRepeating("Pong", 0.0625f, 0.0625f);
  a->CancelInvoke();
  EXPECT_FALSE(a->IsInvoking("Ping"));
  EXPECT_FALSE(a->IsInvoking("Pong"));
  Step(8, kDt);
  EXPECT_EQ(journal.Only({"Ping", "Pong"}), Lines{});
}

TEST_F(Scheduling, CallsDueInOneFrameRunByDueTimeThenScheduleOrder) {
  a->Invoke("Pong", 0.1f);
  a->Invoke("Ping", 0.05f);
  // One long frame passes both due times. Ping was scheduled second but is due first, so it runs
  // first.
  world.Frame(0.125f);
  EXPECT_EQ(journal.Only({"Ping", "Pong"}), (Lines{"A.Ping", "A.Pong"}));
  journal.Take();

  // With equal due times the order of scheduling decides, so Pong now leads.
  a->Invoke("Pong", 0.05f);
  a->Invoke("Ping", 0.05f);
  world.Frame(0.125f);
  EXPECT_EQ(journal.Only({"Ping", "Pong"}), (Lines{"A.Pong", "A.Ping"}));
}

TEST_F(Scheduling, UnknownOperationIsLoggedAndNothingRuns) {
  a->Invoke("Nope", 0.0f);
  a->InvokeRepeating("Nada", 0.0f, 0.1f);
  // An unknown name is refused when it is scheduled and leaves nothing pending.
  EXPECT_FALSE(a->IsInvoking("Nope"));
  EXPECT_FALSE(a->IsInvoking("Nada"));
  EXPECT_FALSE(a->CallOperation("Zilch"));
  EXPECT_TRUE(Logged({"Nope"})) << LogText();
  EXPECT_TRUE(Logged({"Nada"})) << LogText();
  EXPECT_TRUE(Logged({"Zilch"})) << LogText();
  Step(4, kDt);
  EXPECT_EQ(journal.Only({"Ping", "Pong", "Count"}), Lines{});
  journal.Take();
  // CallOperation runs the operation inside the call; no frame is needed.
  EXPECT_TRUE(a->CallOperation("Ping"));
  EXPECT_EQ(journal.Take(), Lines{"A.Ping"});
}

TEST_F(Scheduling, CallsAreInGameTime) {
  a->Invoke("Ping", 0.125f);
  Time::SetTimeScale(0);
  EXPECT_EQ(FramesWith("A.Ping", 20), std::vector<int>{});
  Time::SetTimeScale(0.5f);
  // At half speed a frame counts 1/64 s, so the full 0.125 s takes 8 frames. The 20 paused frames
  // counted for nothing.
  EXPECT_EQ(FramesWith("A.Ping", 10), std::vector<int>{8});
}

TEST_F(Scheduling, CallOnADeactivatedObjectStillRuns) {
  a->Invoke("Ping", 0.0625f);
  a->InvokeRepeating("Pong", 0.0625f, 0.0625f);
  a->gameObject().SetActive(false);
  Step(4, kDt);
  // Ping and Pong fall due in frame 2 and Pong again in frame 4. The object's own Update lines are
  // missing because it is inactive.
  EXPECT_EQ(journal.Take(), (Lines{"A.OnDisable", "A.Ping", "A.Pong", "A.Pong"}));
}

TEST_F(Scheduling, CallOnADestroyedObjectIsDropped) {
  a->Invoke("Ping", 0.0625f);
  a->InvokeRepeating("Pong", 0.0625f, 0.0625f);
  world.Destroy(a->gameObject());
  // The object goes at the end of the first frame, 1/32 s in, before either call is due at 1/16 s.
  Step(6, kDt);
  EXPECT_EQ(journal.Only({"Ping", "Pong"}), Lines{});
}

TEST_F(Scheduling, DelayedDestroyLetsEarlierCallsRunThenDropsTheRest) {
  a->InvokeRepeating("Pong", 0.0625f, 0.0625f);
  world.Destroy(a->gameObject(), 0.125f);
  // The object is due to go in frame 4, but calls run before the end of the frame, so the Pong of
  // that frame still comes; those of frames 6 and 8 are dropped.
  EXPECT_EQ(FramesWith("A.Pong", 8), (std::vector<int>{2, 4}));
  EXPECT_EQ(world.Find("A"), nullptr);
}

// ---- routines ----

TEST_F(Scheduling, RoutineRunsAtOnceUpToItsFirstWait) {
  auto body = [](Probe& p) -> engine::Routine {
    p.journal().Add("began");
    co_await engine::NextFrame{};
    p.journal().Add("resumed");
  };
  // The body runs inside this call up to its first co_await, so "began" is there before any frame.
  a->StartCoroutine(body(*a));
  EXPECT_EQ(journal.Take(), Lines{"began"});
  Step(1, kDt);
  EXPECT_EQ(journal.Take(), (Lines{"A.FixedUpdate", "A.Update", "resumed", "A.LateUpdate"}));
}

TEST_F(Scheduling, WaitSecondsEndsInTheFirstFrameAtOrPastIt) {
  for (const auto& [seconds, frame] : {std::pair{0.125f, 4}, std::pair{0.126f, 5}}) {
    SCOPED_TRACE(seconds);
    a->StartCoroutine(a->NoteAfter(seconds, "waited"));
    EXPECT_EQ(FramesWith("A.waited", 8), std::vector<int>{frame});
  }
}

TEST_F(Scheduling, WaitSecondsWaitsWhileTheTimeScaleIsZero) {
  a->StartCoroutine(a->NoteAfter(0.125f, "waited"));
  Time::SetTimeScale(0);
  EXPECT_EQ(FramesWith("A.waited", 50), std::vector<int>{});
  Time::SetTimeScale(1);
  // The wait needs its full four frames after the pause, as none of the 50 paused ones counted.
  EXPECT_EQ(FramesWith("A.waited", 8), std::vector<int>{4});
}

TEST_F(Scheduling, NextFrameResumesOncePerFrameEvenWhilePaused) {
  a->StartCoroutine(a->NoteEachFrame("tick"));
  Time::SetTimeScale(0);
  // The routine waits before it writes: a line written while starting would be collected with the
  // first frame and give 1 twice.
  EXPECT_EQ(FramesWith("A.tick", 3), (std::vector<int>{1, 2, 3}));
}

TEST_F(Scheduling, RoutineStartedInUpdateResumesNextFrameNotThisOne) {
  bool start = true;
  a->On("Update", [&] {
    // Routines are resumed after Update, later in this same frame, yet one started here waits for
    // the next frame.
    if (start) a->StartCoroutine(a->NoteEachFrame("tick"));
    start = false;
  });
  Step(1, kDt);
  EXPECT_EQ(journal.Only({"Update", "tick", "LateUpdate"}), (Lines{"A.Update", "A.LateUpdate"}));
  journal.Take();
  Step(1, kDt);
  EXPECT_EQ(journal.Only({"Update", "tick", "LateUpdate"}), (Lines{"A.Update", "A.tick", "A.LateUpdate"}));
}

TEST_F(Scheduling, FinishedRoutineIsFreed) {
  a->StartCoroutine(a->NoteAfter(0.0625f, "done"));
  Step(2, kDt);
  // The "freed" line is written when the routine's frame is destroyed, so it must follow "done".
  EXPECT_EQ(journal.Only({"done", "freed"}), (Lines{"A.done", "A.freed done"}));
}

// Each way a routine can be ended: it stops resuming, its frame is freed, and it stays ended.
TEST_F(Scheduling, RoutineEndsWithItsObjectOrComponent) {
  struct Case {
    const char* what;
    std::function<void(Probe&, World&)> end;
    std::function<void(Probe&, World&)> afterwards;
    Lines expected;
  };
  const Case cases[] = {
      {"deactivated", [](Probe& p, World&) { p.gameObject().SetActive(false); },
       [](Probe& p, World&) { p.gameObject().SetActive(true); }, {"P.tick", "P.freed tick", "P.freed late"}},
      // The component lives to the end of the frame, and its routine with it.
      {"destroyed", [](Probe& p, World& w) { w.Destroy(p.gameObject()); }, {},
       {"P.tick", "P.tick", "P.freed tick", "P.freed late"}},
      {"stopped", [](Probe& p, World&) { p.StopAllCoroutines(); }, {}, {"P.tick", "P.freed tick", "P.freed late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto j = std::make_shared<Journal>();
    Probe* p = nullptr;
    w.BuildNow([&](World& bw) { p = &bw.CreateObject("P").AddComponent<Probe>(j, "P"); });
    p->StartCoroutine(p->NoteEachFrame("tick"));
    p->StartCoroutine(p->NoteAfter(0.1f, "late"));
    w.Frame(kDt);
    // Ended between frames, after one tick. A destroyed object lasts through the following frame,
    // which is why its case expects two ticks.
    c.end(*p, w);
    w.Frame(kDt);
    // Some cases leave this empty, and calling an empty std::function throws.
    if (c.afterwards) c.afterwards(*p, w);
    // Eight more frames add 0.25 s, well past the 0.1 s wait, so a routine that survived or came
    // back with its object would show.
    for (int i = 0; i < 8; ++i) w.Frame(kDt);
    EXPECT_EQ(j->Only({"tick", "late", "freed"}), c.expected);
  }
}

// A routine's locals may still refer to its component when the routine is ended with it.
TEST_F(Scheduling, RoutineFrameIsFreedWhileItsOwnerStillExists) {
  for (const bool byLoad : {false, true}) {
    SCOPED_TRACE(byLoad ? "scene load" : "destroy");
    World w;
    auto j = std::make_shared<Journal>();
    w.SetBuildList({{"only", [&](World& bw) { bw.CreateObject("P").AddComponent<Probe>(j, "P"); }}});
    w.LoadSceneNow(0);
    Probe& p = *w.Find("P")->GetComponent<Probe>();
    // The owner and journal are passed as parameters because parameters live in the routine's own
    // frame, while a lambda's captures stay in the lambda object.
    auto body = [](engine::Ref<Probe> owner, std::shared_ptr<Journal> journal) -> engine::Routine {
      struct Busy {
        engine::Ref<Probe> owner;
        std::shared_ptr<Journal> journal;
        // Runs when the suspended routine's frame is destroyed, since the loop below never ends.
        // If the component went first, the handle would be null and the line would read "owner
        // gone".
        ~Busy() { journal->Add(owner ? "owner alive" : "owner gone"); }
      } busy{owner, journal};
      while (true) co_await engine::NextFrame{};
    };
    p.StartCoroutine(body(engine::Ref<Probe>(p), j));
    w.Frame(kDt);
    if (byLoad)
      w.LoadScene(0);
    else
      w.Destroy(p.gameObject());
    w.Frame(kDt);
    EXPECT_EQ(j->Count("owner alive"), 1);
  }
}

// ---- across scene loads ----

TEST_F(Scheduling, OnlyAPersistentObjectKeepsItsCallsAndRoutinesAcrossALoad) {
  world.SetBuildList({{"first",
                       [&](World& w) {
                         Probe& keeper = Spawn(w, "Keeper");
                         w.DontDestroyOnLoad(keeper.gameObject());
                         Spawn(w, "Local");
                       }},
                      {"second", [&](World& w) { Spawn(w, "Newcomer"); }}});
  world.LoadSceneNow(0);
  for (const char* name : {"Keeper", "Local"}) {
    Probe* p = world.Find(name)->GetComponent<Probe>();
    // Both probes get the same work, so any line from Local after the load would show that its
    // calls or routine outlived it.
    p->Invoke("Ping", 0.25f);
    p->InvokeRepeating("Pong", 0.125f, 0.125f);
    p->StartCoroutine(p->NoteAfter(0.25f, "waited"));
  }
  world.LoadScene(1);
  Step(1, kDt);
  ASSERT_EQ(world.sceneIndex(), 1);
  ASSERT_NE(world.Find("Keeper"), nullptr);
  ASSERT_EQ(world.Find("Local"), nullptr);
  journal.Take();

  Step(8, kDt);  // to 0.28125 s
  // Counted from the scheduling, Pong is due at 0.125 and 0.25 s, Ping at 0.25 s. In that shared
  // frame Ping comes before the repeated Pong, and the routine's line follows the calls.
  EXPECT_EQ(journal.Only({"Ping", "Pong", "waited"}), (Lines{"Keeper.Pong", "Keeper.Ping", "Keeper.Pong", "Keeper.waited"}));
}

}  // namespace
}  // namespace engine_test

// What the world refuses or drops so that game code cannot reach freed memory: calls that would rebuild the
// scene under a running phase, callbacks that outlive their owner, and clips held across edits of the list.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "platform/engine/Animation.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::World;

class LockedFrame : public EngineTest {
 protected:
  Probe* a = nullptr;
  void SetUp() override {
    world.SetBuildList({{"One", [](World& w) { w.CreateObject("x"); }}});
    Build([&](World& w) { a = &Spawn(w, "A"); });
    Step();
  }
};

using LockedFrameDeathTest = LockedFrame;

TEST_F(LockedFrameDeathTest, ImmediateLoadsBuildsAndReentryAreRefusedInEveryPhase) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* callback;
    std::function<void(World&)> call;
    const char* message;
  };
  const Case cases[] = {
      {"Update", [](World& w) { w.LoadSceneNow(0); }, "LoadSceneNow: refused inside a frame"},
      {"FixedUpdate", [](World& w) { w.LoadSceneNow(0); }, "LoadSceneNow: refused inside a frame"},
      {"LateUpdate", [](World& w) { w.BuildNow([](World&) {}); }, "BuildNow: refused inside a frame"},
      {"Update", [](World& w) { w.Frame(0.02f); }, "Frame: refused inside a frame"},
      {"Start", [](World& w) { w.Shutdown(); }, "Shutdown: called from inside a frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.callback) + " " + c.message);
    EXPECT_DEATH(
        {
          Probe& p = Spawn(world, "B");
          p.On(c.callback, [&] { c.call(world); });
          Step(2, 0.02f);
        },
        c.message);
  }
}

TEST_F(LockedFrame, PhaseIsIdleBetweenFramesAndNamedInside) {
  std::vector<engine::FramePhase> seen;
  a->On("FixedUpdate", [&] { seen.push_back(world.phase()); });
  a->On("Update", [&] { seen.push_back(world.phase()); });
  a->On("LateUpdate", [&] { seen.push_back(world.phase()); });
  world.Frame(0.02f, [&] { seen.push_back(world.phase()); });
  using P = engine::FramePhase;
  EXPECT_EQ(seen, (std::vector<P>{P::Physics, P::Update, P::LateUpdate, P::Draw}));
  EXPECT_EQ(world.phase(), P::Idle);
  world.LoadSceneNow(0);  // allowed between frames
  EXPECT_EQ(world.sceneName(), "One");
}

TEST_F(LockedFrame, FixedStepHooksDieWithTheirOwner) {
  int calls = 0;
  world.AddFixedStepHook(*a, [&, target = a](float) {
    ++calls;
    target->name = "touched";  // a hook writing into its owner, as a 2D body would
  });
  Step(1, 0.02f);
  EXPECT_EQ(calls, 1);
  world.LoadSceneNow(0);  // unloads A
  Step(3, 0.02f);
  EXPECT_EQ(calls, 1);
}

// Takes back recently freed blocks of every small size and fills them, as whatever a hook allocates next
// would: a hook reading its captures from a freed block then reads garbage, not stale good bytes.
void ReuseFreedBlocks(std::vector<std::string>& keep) {
  for (std::size_t n = 16; n <= 1024; n += 8) keep.emplace_back(n, 'x');
}

// The running hook's captures must outlive the hooks it adds (the list grows under it). One pointer of
// capture, so the hook sits inside its std::function, as most hooks do.
TEST_F(LockedFrame, AHookMayAddHooksWhileItRuns) {
  struct Counts {
    World* world;
    GameObject* owner;
    int added = 0, after = 0;
  } counts{&world, &a->gameObject()};
  world.AddFixedStepHook(*a, [c = &counts](float) {
    if (c->added == 0)
      for (int i = 0; i < 8; ++i) {
        c->world->AddFixedStepHook(*c->owner, [c](float) { ++c->added; });
        std::vector<std::string> keep;
        ReuseFreedBlocks(keep);
      }
    ++c->after;
  });
  Step(1, 0.02f);
  EXPECT_EQ(counts.after, 1);
  EXPECT_EQ(counts.added, 0) << "new hooks run from the next step";
  Step(1, 0.02f);
  EXPECT_EQ(counts.after, 2);
  EXPECT_EQ(counts.added, 8);
}

TEST_F(LockedFrame, APlayingClipSurvivesEditsOfTheClipList) {
  GameObject& o = world.CreateObject("Door");
  auto& anim = o.AddComponent<engine::Animation>();
  auto clip = [](std::string name, float x) {
    engine::AnimationClip c;
    c.name = std::move(name);
    c.loop = true;
    c.position = {{0.0f, {x, 0, 0}}, {1.0f, {x, 0, 0}}};
    return c;
  };
  anim.clips.push_back(clip("open", 5));
  Step();
  ASSERT_TRUE(anim.Play("open"));
  // Growing past capacity moves every clip; inserting in front shifts the playing one.
  for (int i = 0; i < 16; ++i) anim.clips.insert(anim.clips.begin(), clip("other" + std::to_string(i), -1));
  Step();
  EXPECT_TRUE(anim.IsPlaying("open"));
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 5.0f);
  std::erase_if(anim.clips, [](const engine::AnimationClip& c) { return c.name == "open"; });
  Step();
  EXPECT_FALSE(anim.isPlaying()) << "a clip removed while playing stops";
}

}  // namespace
}  // namespace engine_test

// Cab controls: saved sound switch, slow-down zone, pause and resume, scene buttons.
#include "game/TestTrack.h"
#include "platform/prefs/PrefsStore.h"

namespace test_support {
namespace {

class CabControls : public TrackTest {
 protected:
  // A kinematic body with one collider tagged `tag`, standing at `x` on the main line.
  engine::GameObject& Probe(const char* tag, float x) {
    // Assigned inside the build callback, which has run by the time Build returns. The object
    // stays in the world, so probes from earlier calls are still there when a later one is added.
    engine::GameObject* probe = nullptr;
    Build([&](engine::World& w) {
      probe = &w.CreateObject(std::string("Probe") + tag);
      probe->SetTag(tag);
      probe->transform().SetPosition({x, 0, 0});
      probe->AddComponent<engine::Rigidbody>();
      probe->AddComponent<engine::Collider>();
    });
    return *probe;
  }
};

TEST_F(CabControls, SavedSoundSwitchPausesAllAudioOnlyWhenZero) {
  struct Case {
    int stored;  // -1: never written
    bool paused;
  };
  // The row order matters: -1 stands for an absent key, so it must come before the rows that write
  // one, as nothing in the loop removes the key again. The 7 shows that a number other than 1 also
  // counts as on.
  for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, false}, Case{7, false}}) {
    if (c.stored >= 0) engine::Prefs().SetInt("Soundonoff", c.stored);
    // Starts from the opposite pause state and a stopped clock, so both values checked below must
    // have been set by activating GameOver.
    engine::AudioListener::SetPause(!c.paused);
    engine::Time::SetTimeScale(0.0f);
    Build([](engine::World& w) { w.CreateObject("Cab").AddComponent<GameOver>(); });
    EXPECT_EQ(engine::AudioListener::pause(), c.paused) << c.stored;
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "activation resets the time scale";
  }
}

TEST_F(CabControls, SlowDownZoneAnswersOnlyTheFrontOfThePlayersTrain) {
  BuildTrack({.otherTrain = false});
  Step(1);
  SetThrottle(5.0f);
  // A ramp well away from 0 makes its restart visible further down.
  TrainManager::t = 0.7f;
  for (const char* tag : {"Respawn", "Player", "MyTrain1"}) {
    Probe(tag, kSlowZoneX);
    PhysicsSteps(1);
    EXPECT_FLOAT_EQ(throttle->value(), 5.0f) << tag;
  }
  EXPECT_FALSE(world.LogContains("Aye Aye Mazay"));
  Probe("MyTrain", kSlowZoneX);
  world.Frame(engine::TimeState::kFixedDelta);
  EXPECT_FLOAT_EQ(throttle->value(), 1.0f);
  EXPECT_LT(TrainManager::t, 0.01f) << "the ramp restarts";
  EXPECT_EQ(world.LogCount("Aye Aye Mazay"), 1);
  PhysicsSteps(1);
  EXPECT_EQ(TrainManager::SelectedBand(), 1);
}

TEST_F(CabControls, PauseFreezesTheFollowersAndResumeCarriesOn) {
  BuildTrack({.otherTrain = false, .zones = false});
  auto& cabSound = *cab->GetComponent<engine::AudioSource>();
  cabSound.Play();
  SetThrottle(2.0f);
  PhysicsSteps(100);
  cab->PauseButton();
  EXPECT_FALSE(cabSound.isPlaying());
  const float stopped = cars[0]->Position();
  const float ramp = TrainManager::t;
  PhysicsSteps(100);
  EXPECT_FLOAT_EQ(cars[0]->Position(), stopped);
  EXPECT_GT(TrainManager::t, ramp) << "the pause button alone does not hold the driver";
  // A scale other than 1 shows that resuming sets it back.
  engine::Time::SetTimeScale(0.5f);
  cab->ReumeButton();
  EXPECT_TRUE(cabSound.isPlaying());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // One step moves the train by one step's worth of speed, so the 100 steps spent paused are not
  // made up.
  PhysicsSteps(1);
  EXPECT_NEAR(cars[0]->Position() - stopped, SplineController::staticspeed, 1e-4) << "from the same place";
}

// `scenes` is the length of the build list; `current` and `loaded` are indices into it, before and
// after the button.
struct SceneCase {
  int scenes, current;
  const char* button;
  int loaded;
};

TEST_F(CabControls, SceneButtonsLoadTheirScenes) {
  // `next` goes up by one from scenes 0 and 1, but from scene 3 it returns to 1 even when index 4
  // exists, as in the row with 5 scenes.
  const SceneCase cases[] = {
      {3, 2, "next", 1},           // the gameplay scene is the last one: back to the menu
      {3, 0, "next", 1},           {3, 1, "next", 2},  {4, 3, "next", 1}, {5, 3, "next", 1},
      {3, 2, "RestarttButton", 2}, {3, 2, "Retry", 2}, {3, 2, "menu", 0},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " in scene " << c.current << " of " << c.scenes);
    std::vector<engine::SceneEntry> list;
    for (int i = 0; i < c.scenes; ++i)
      list.push_back({"Scene" + std::to_string(i), [](engine::World& w) {
                        w.CreateObject("Cab").AddComponent<GameOver>();
                      }});
    world.SetBuildList(list);
    world.LoadSceneNow(c.current);
    // A Ref turns false when its object is destroyed. Restart and retry load the index they
    // started from, so sceneIndex cannot show that a load happened, but this can.
    engine::Ref<GameOver> before(world.FindObjectOfType<GameOver>());
    ASSERT_TRUE(before->CallOperation(c.button));
    EXPECT_EQ(world.sceneIndex(), c.current) << "the load waits for the end of the frame";
    Step(1);
    EXPECT_EQ(world.sceneIndex(), c.loaded);
    EXPECT_FALSE(before) << "the old scene is gone, also on a reload";
  }
}

}  // namespace
}  // namespace test_support

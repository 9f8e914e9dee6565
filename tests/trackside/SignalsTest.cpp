// Signals and traffic lights: what each tag does at each signal, the crane's one-second swing, and the
// lamp cycle.
#include <functional>

#include "driving/AutoTrainMove.h"
#include "driving/AutoTrainSttings.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Render.h"
#include "trackside/CraneMovement.h"
#include "trackside/GameplayTestSupport.h"
#include "trackside/TrafficLight.h"
#include "trackside/TrafficLightRealistic.h"
#include "trackside/TrafficSignal.h"
#include "trackside/TrafficSignalGreen.h"

namespace test_support {
namespace {

// Tests three kinds of trackside device, with a fixture for each. Signals sends a tagged probe
// through a signal and reads the lamps, the other train's mover and the start switch. Crane
// follows the arm's animator through its timed swing, and Lights steps the lamp components through
// long spans of time. The fixtures set the starting state themselves, so a later difference comes
// from the component under test.
constexpr float kSignalX = 50.0f;

// A signal with its lamps, the other train's mover, and a running start switch; each signal of a test
// stands at its own place on the line.
class Signals : public GameplayTest {
 protected:
  // May be called several times in one test. The lamps and mover then refer to the newest signal,
  // while the start switch is created once and shared by all of them.
  template <class Signal>
  void BuildSignal(bool redLit, bool moverEnabled) {
    // Earlier signals stay in the world, so the new one moves 100 further along and a probe sent
    // to x meets it alone.
    x += 100.0f;
    Build([&](engine::World& w) {
      auto& signal = Zone<Signal>(w, "Signal", x);
      signal.Red = red = &w.CreateObject("Red");
      signal.Green = green = &w.CreateObject("Green");
      // One lamp is lit and the other dark, so a change by the signal shows in both.
      red->SetActive(redLit);
      green->SetActive(!redLit);
      auto& train = w.CreateObject("OtherTrain");
      mover = &train.AddComponent<AutoTrainMove>();
      mover->SetEnabled(moverEnabled);
      signal.AutoTrain = &train;
      if (!startSwitch) startSwitch = &w.CreateObject("StartSwitch").AddComponent<AutoTrainSttings>();
    });
    Frames();
    // Raised again after the frame for each signal, because a case with a "red" probe leaves the
    // shared switch lowered.
    startSwitch->AutoTrain = true;
  }
  void Enter(const std::string& tag) {
    auto& probe = Probe(tag);
    MoveTo(probe, x);
    // The first frame brings the entry and the one after MoveAway the exit, so the checks see the
    // state after the whole passage.
    Frames();
    MoveAway(probe);
    Frames();
  }
  // Gives "red", "green", "redgreen" or an empty string, so comparing with one colour also proves
  // that the other lamp is dark.
  std::string Lamps() const {
    return std::string(red->activeSelf() ? "red" : "") + (green->activeSelf() ? "green" : "");
  }

  float x = 0.0f;
  engine::GameObject* red = nullptr;
  engine::GameObject* green = nullptr;
  AutoTrainMove* mover = nullptr;
  AutoTrainSttings* startSwitch = nullptr;
};

TEST_F(Signals, EachTagActsOnlyWhereItsSignalTestsIt) {
  struct Case {
    bool greenSignal;  // TrafficSignalGreen, else TrafficSignal
    const char* tag;
    bool redBefore, moverBefore;
    const char* lampsAfter;
    bool moverAfter, autoTrainAfter;
  };
  // At a TrafficSignal, "Respawn" lights red and starts the mover, while "red" just lowers the
  // start switch. At a TrafficSignalGreen, "green" lights green and stops the mover. The remaining
  // rows expect the starting state unchanged.
  const Case cases[] = {
      {false, "Respawn", false, false, "red", true, true},
      {false, "red", false, true, "green", true, false},
      {false, "green", false, false, "green", false, true},
      {false, "Player", false, false, "green", false, true},
      {true, "green", true, true, "green", false, true},
      {true, "green", false, false, "green", false, true},  // that train already stopped: still green
      {true, "Respawn", true, true, "red", true, true},
      {true, "red", true, true, "red", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.greenSignal ? "TrafficSignalGreen" : "TrafficSignal") + " entered by " + c.tag);
    if (c.greenSignal)
      BuildSignal<TrafficSignalGreen>(c.redBefore, c.moverBefore);
    else
      BuildSignal<TrafficSignal>(c.redBefore, c.moverBefore);
    Enter(c.tag);
    EXPECT_EQ(Lamps(), c.lampsAfter);
    EXPECT_EQ(mover->enabled(), c.moverAfter);
    EXPECT_EQ(startSwitch->AutoTrain, c.autoTrainAfter);
  }
}

TEST_F(Signals, ThePlayersTrainPassingTwiceStartsTheOtherTrainAgain) {
  BuildSignal<TrafficSignal>(false, false);
  Enter("Respawn");
  mover->SetEnabled(false);  // stopped at its green signal meanwhile
  // The lamps are already red from the first passage, so the mover must be started whatever they
  // show.
  Enter("Respawn");
  EXPECT_TRUE(mover->enabled());
  EXPECT_EQ(Lamps(), "red");
}

TEST_F(Signals, AMissingLampStopsTheEntryAndSaysWhich) {
  BuildSignal<TrafficSignal>(false, false);
  // This test builds a single signal, so the search by type can find no other.
  engine::FindObjectOfType<TrafficSignal>()->Green = nullptr;
  Enter("Respawn");
  // The entry breaks off at the missing lamp before the mover is started.
  EXPECT_FALSE(mover->enabled());
  // The message names the component, its object and the field, which is what someone fixing a
  // scene needs.
  EXPECT_TRUE(world.LogContains("TrafficSignal on \"Signal\": Green is not set"));
}

class Crane : public GameplayTest {
 protected:
  void SetUp() override {
    Build([&](engine::World& w) {
      crane = &Zone<CraneMovement>(w, "Crane", kSignalX);
      crane->Red = &w.CreateObject("Red");
      crane->Green = &w.CreateObject("Green");
      crane->Red->SetActive(false);
      auto& arm = w.CreateObject("Arm");
      animator = &arm.AddComponent<engine::Animator>();
      crane->MovePart = &arm;
      startSwitch = &w.CreateObject("StartSwitch").AddComponent<AutoTrainSttings>();
    });
    Frames();
    // Raised after the first frame, so a lowered switch later on can be put down to the entry.
    startSwitch->AutoTrain = true;
  }
  CraneMovement* crane = nullptr;
  engine::Animator* animator = nullptr;
  AutoTrainSttings* startSwitch = nullptr;
};

TEST_F(Crane, StandsUntilTheTrainPassesThenSwingsForOneSecond) {
  // SetUp adds the animator without disabling it, so it is the crane that holds the arm still.
  EXPECT_FALSE(animator->enabled());
  auto& train = Probe("Respawn");
  MoveTo(train, kSignalX);
  Frames();
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(crane->Red->activeSelf());
  EXPECT_FALSE(crane->Green->activeSelf());
  Frames(14);  // 15/16 s after the entry
  EXPECT_TRUE(animator->enabled());
  // Brings the count to 17 frames, one past the full second, so the test does not depend on the
  // exact frame in which the swing ends.
  Frames(2);
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(crane->Green->activeSelf());
  EXPECT_TRUE(crane->Red->activeSelf()) << "GreenSignal leaves the red lamp on";
  EXPECT_TRUE(startSwitch->AutoTrain);
}

TEST_F(Crane, ARedMarkerHaltsTheOtherTrainsOnly) {
  auto& marker = Probe("red");
  MoveTo(marker, kSignalX);
  Frames();
  // A "red" marker lowers the start switch and leaves the arm and the red lamp as they were.
  EXPECT_FALSE(startSwitch->AutoTrain);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(crane->Red->activeSelf());
}

class Lights : public GameplayTest {
 protected:
  template <class T>
  void BuildLight() {
    Build([&](engine::World& w) {
      auto& o = w.CreateObject("Light");
      auto& light = o.AddComponent<T>();
      auto lamp = [&](const char* name) {
        auto& l = w.CreateObject(name, &o).AddComponent<engine::Light>();
        // Lamps start switched off, so a lit one was lit by the component or by the test itself.
        l.SetEnabled(false);
        return &l;
      };
      light.Red = red = lamp("Red");
      light.Green = green = lamp("Green");
      light.Yellow = yellow = lamp("Yellow");
    });
  }
  // The letters come in the fixed order G, Y, R, whatever order the lamps were lit in.
  std::string Lit() const {
    return std::string(green->enabled() ? "G" : "") + (yellow->enabled() ? "Y" : "") + (red->enabled() ? "R" : "");
  }
  engine::Light *red = nullptr, *green = nullptr, *yellow = nullptr;
};

TEST_F(Lights, APlainTrafficLightKeepsAllThreeLit) {
  BuildLight<TrafficLight>();
  Frames();
  EXPECT_EQ(Lit(), "GYR");
  // 400 frames, well beyond the 64 s that the realistic light needs for green, yellow and red.
  StepSeconds(100, 0.25f);
  EXPECT_EQ(Lit(), "GYR");
}

TEST_F(Lights, TheRealisticLightCyclesGreenYellowRedGreen) {
  BuildLight<TrafficLightRealistic>();
  // Red and yellow are lit before the first frame, so the first sample, "G", also proves that the
  // start puts them out.
  red->SetEnabled(true);
  yellow->SetEnabled(true);
  struct Sample {
    double at;  // seconds after the start
    const char* lit;
  };
  // Just inside and just outside each phase: green 30, yellow 4, red 30, green 30, then yellow again.
  const Sample samples[] = {{0.25, "G"},  {29.75, "G"}, {30.25, "Y"}, {33.75, "Y"}, {34.25, "R"},
                            {63.75, "R"}, {64.25, "G"}, {93.75, "G"}, {94.25, "Y"}, {98.25, "R"}};
  Step(1, 0.25f);  // the start
  double now = 0.25;
  for (const Sample& s : samples) {
    // Sample times are absolute, so just the difference is stepped. The first is 0.25 - 0.25 = 0,
    // which runs no frame; the second is 29.5 s, or 118 frames.
    StepSeconds(s.at - now, 0.25f);
    now = s.at;
    EXPECT_EQ(Lit(), s.lit) << "at " << s.at << " s";
  }
}

}  // namespace
}  // namespace test_support

// The cab from the keyboard and a gamepad (each action goes through the HUD widget's own bindings), and the
// HUD's band and speed line.
#include <gtest/gtest.h>

#include "driving/CabKeys.h"
#include "driving/SpeedReadout.h"
#include "driving/TrainManager.h"
#include "platform/engine/World.h"
#include "progress/SharedState.h"
#include "support/WorldFixture.h"

namespace {

using engine::Key;

// Counts what the widgets' bindings receive.
class CabRecorder : public engine::Component {
 public:
  // Kept in order of arrival and never cleared, so an expected list covers the whole test up to
  // that point.
  std::vector<std::string> calls;
  void Break() { calls.push_back("Break"); }
  void NoBreak() { calls.push_back("NoBreak"); }
  void Throttle() { calls.push_back("Throttle"); }
  void Lever() { calls.push_back("Lever"); }
  std::span<const engine::Operation> Operations() const override {
    // Binding::To finds the methods by these names. The table is static because the returned span
    // points into it and must stay valid after the call.
    static constexpr engine::Operation ops[] = {engine::Op<&CabRecorder::Break>("Break"),
                                                engine::Op<&CabRecorder::NoBreak>("NoBreak"),
                                                engine::Op<&CabRecorder::Throttle>("Throttle"),
                                                engine::Op<&CabRecorder::Lever>("Lever")};
    return ops;
  }
};

class CabKeysTest : public test_support::WorldTest {
 protected:
  CabKeysTest() {
    // The driving state is static and survives from test to test, so it is reset before the world
    // is built and again in the destructor.
    ResetSharedState();
    Build([&](engine::World& w) {
      rec = &w.CreateObject("Recorder").AddComponent<CabRecorder>();
      engine::GameObject& hud = w.CreateObject("HUD");
      throttle = &w.CreateObject("SpeedSlider", &hud).AddComponent<engine::Slider>();
      // Whole numbers from 0 to 6 let one key press be one band. The HUD has no canvas or rects
      // here: these tests work through keys and axes, not pointers.
      throttle->maxValue = 6;
      throttle->wholeNumbers = true;
      throttle->onDragEnd.push_back(engine::Binding::To(*rec, "Throttle"));
      lever = &w.CreateObject("Lever", &hud).AddComponent<engine::Slider>();
      lever->maxValue = 2;
      lever->onDragEnd.push_back(engine::Binding::To(*rec, "Lever"));
      auto& brake = w.CreateObject("Brake", &hud).AddComponent<engine::Button>();
      brake.onPress.push_back(engine::Binding::To(*rec, "Break"));
      brake.onRelease.push_back(engine::Binding::To(*rec, "NoBreak"));
      auto& keys = hud.AddComponent<CabKeys>();
      keys.throttle = throttle;
      keys.lever = lever;
      keys.brake = &brake;
    });
  }
  ~CabKeysTest() override { ResetSharedState(); }
  // The release gets a frame of its own, so a second tap of the same key counts as a new key down
  // and not as one long hold.
  void Tap(Key k) {
    world.input().PressKey(k);
    Step();
    world.input().ReleaseKey(k);
    Step();
  }
  CabRecorder* rec = nullptr;
  engine::Slider* throttle = nullptr;
  engine::Slider* lever = nullptr;
};

TEST_F(CabKeysTest, KeysMoveTheThrottleByBandsHoldTheBrakeAndThrowTheLever) {
  Tap(Key::W);
  Tap(Key::Up);
  EXPECT_EQ(throttle->value(), 2.0f);
  Tap(Key::S);
  EXPECT_EQ(throttle->value(), 1.0f);
  // The first of these brings 1 to 0; the other two change nothing but still fire the binding.
  // With W, Up and S before them that makes the six Throttle entries.
  for (int i = 0; i < 3; ++i) Tap(Key::Down);
  EXPECT_EQ(throttle->value(), 0.0f) << "held at the bottom";
  // Five held frames give one Break, and the release gives one NoBreak.
  world.input().PressKey(Key::Space);
  Step(5);
  world.input().ReleaseKey(Key::Space);
  Step();
  // One tap throws the lever the whole way, from 0 to its maximum of 2.
  Tap(Key::J);
  EXPECT_EQ(lever->value(), 2.0f);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Throttle", "Throttle", "Throttle", "Throttle", "Throttle",
                                                  "Throttle", "Break", "NoBreak", "Lever"}));
}

TEST_F(CabKeysTest, AKeyPressesAWidgetAtMostOnceAFrameAndNotWhenLocked) {
  world.input().PressKey(Key::W);
  world.input().PressKey(Key::Up);
  Step();
  EXPECT_EQ(throttle->value(), 1.0f) << "two keys for one slider in one frame";
  world.input().ReleaseKey(Key::W);
  world.input().ReleaseKey(Key::Up);
  // While locked, the lever keeps its value and sends nothing, so J leaves no entry in the list.
  lever->interactable = false;
  Tap(Key::J);
  EXPECT_EQ(lever->value(), 0.0f);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Throttle"}));
}

TEST_F(CabKeysTest, TriggersSetTheThrottleInProportionAndHoldTheBrake) {
  // Half a trigger is half the range: 0.5 x 6 = 3. The axis then stays at 0.5 to the end, yet
  // Throttle is sent once.
  world.input().SetAxis("TriggerRight", 0.5f);
  Step();
  EXPECT_EQ(throttle->value(), 3.0f);
  Step(3);
  world.input().SetAxis("TriggerLeft", 1.0f);
  // Held for three frames, the left trigger presses the brake once; going back to 0 releases it.
  Step(3);
  world.input().SetAxis("TriggerLeft", 0.0f);
  Step();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Throttle", "Break", "NoBreak"})) << "a still trigger sends nothing";
}

}  // namespace

namespace {

TEST(SpeedReadoutTest, ShowsTheBandInForceAndTheSpeedInKilometresAnHour) {
  ResetSharedState();
  engine::World world;
  auto& text = world.CreateObject("Readout").AddComponent<engine::Text>();
  text.gameObject().AddComponent<SpeedReadout>().label = &text;
  struct Case {
    bool* band;
    float speed;
    const char* shown;
  };
  // The pointer picks which static flag to raise; null raises none, which is shown as a dash. The
  // speeds fit a factor of 180: 0.335 x 180 = 60.3 shows as 60, and 0.535 x 180 = 96.3 as 96.
  for (const Case c : {Case{nullptr, 0.0f, "Band -   0 km/h"}, Case{&TrainManager::forSpeed2, 0.335f, "Band 2   60 km/h"},
                       Case{&TrainManager::forSpeed4, 0.535f, "Band 4   96 km/h"}}) {
    // Lowers the flag raised by the row before, so two bands are never in force together.
    ResetSharedState();
    if (c.band) *c.band = true;
    TrainManager::Speed = c.speed;
    world.Frame(1.0f / 60);
    EXPECT_EQ(text.text, c.shown);
  }
  // This test has no fixture to clear the static state, so it does that itself.
  ResetSharedState();
}

}  // namespace

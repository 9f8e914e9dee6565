// Actions read through their bound keys; a rebound key moves the action with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/engine/World.h"
#include "progress/Controls.h"
#include "support/WorldFixture.h"

namespace {

using engine::Key;

// Reads an action in Update, where components read it.
class Reader : public engine::Component {
 public:
  Controls controls = Controls::Defaults();
  // The action sampled on each Update; a test changes it between steps to look at another one.
  Action action = Action::ThrottleUp;
  bool pressed = false, held = false;
  void Update() override {
    pressed = controls.Pressed(action);
    held = controls.Held(action);
  }
};

class ControlsTest : public test_support::WorldTest {};

TEST_F(ControlsTest, AnActionIsPressedThroughAnyOfItsKeysAndRebindingMovesIt) {
  Reader& r = world.CreateObject("reader").AddComponent<Reader>();
  world.input().PressKey(Key::Up);
  Step();
  EXPECT_TRUE(r.pressed && r.held);
  // The key was pressed once and not released, so this frame sees it held but no longer newly
  // pressed.
  Step();
  EXPECT_FALSE(r.pressed) << "a press lasts one frame";
  EXPECT_TRUE(r.held);

  // Up is still down at this point, so losing the hold shows that Bind replaces the action's keys
  // and does not add to them.
  r.controls.Bind(Action::ThrottleUp, {Key::I});
  Step();
  EXPECT_FALSE(r.held) << "Up no longer throttles";
  world.input().PressKey(Key::I);
  Step();
  EXPECT_TRUE(r.pressed);
  r.action = Action::ThrottleDown;
  Step();
  EXPECT_FALSE(r.held);
}

TEST_F(ControlsTest, EveryActionHasANameThatParsesBack) {
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    EXPECT_EQ(Controls::Parse(Controls::Name(a)), a);
    EXPECT_FALSE(Controls::Defaults().KeysFor(a).empty()) << Controls::Name(a);
  }
  EXPECT_EQ(Controls::Parse("warp_drive"), std::nullopt);
}

// A player with only a gamepad can drive a whole level, and no button does two things.
TEST_F(ControlsTest, EveryDrivingActionHasItsOwnGamepadButton) {
  const Action driving[] = {Action::Back, Action::ThrottleUp, Action::ThrottleDown, Action::Brake,   Action::Junction,
                            Action::Horn, Action::Pause,      Action::Camera1,      Action::Camera2, Action::Camera3};
  // Relies on the gamepad keys forming one unbroken run in Key, from PadSouth to PadRight.
  auto isPad = [](Key k) { return k >= Key::PadSouth && k <= Key::PadRight; };
  const Controls defaults = Controls::Defaults();
  std::vector<Key> pads;
  for (Action a : driving) {
    const auto keys = defaults.KeysFor(a);
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), isPad), 1) << Controls::Name(a);
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(pads), isPad);
  }
  // adjacent_find compares neighbours only, so the buttons must be sorted for a repeated one to be
  // found.
  std::sort(pads.begin(), pads.end());
  EXPECT_EQ(std::adjacent_find(pads.begin(), pads.end()), pads.end()) << "a button bound twice";
}

}  // namespace

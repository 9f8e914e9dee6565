// Actions read through their bound keys; a rebound key moves the action with it.
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "progress/Controls.h"
#include "support/WorldFixture.h"

namespace {

using engine::Key;

// Reads an action in Update, where components read it.
class Reader : public engine::Component {
 public:
  Controls controls = Controls::Defaults();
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
  Step();
  EXPECT_FALSE(r.pressed) << "a press lasts one frame";
  EXPECT_TRUE(r.held);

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

}  // namespace

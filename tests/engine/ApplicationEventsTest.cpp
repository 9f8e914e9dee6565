// The application's focus events: heard by listeners until their owner dies, and a loss writes the store
// with what the listeners changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// Follows a focus change from the application through a listener into the preferences store. A
// loss must write the store after the listeners have run, so their changes are included, and a
// listener must fall silent once the object that owns it is destroyed.
TEST(ApplicationEventsTest, ListenersHearFocusUntilTheirOwnerDiesAndALossWritesWhatTheyChanged) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "application-events";
  // Values left by an earlier run would otherwise be loaded.
  std::filesystem::remove_all(dir);
  prefs::PrefsStore store(dir, [](std::string_view) {});
  engine::WorldSettings settings;
  // The store is declared before the world and so outlives it.
  settings.prefs = &store;
  engine::World world(settings);
  std::vector<std::string> heard;
  engine::GameObject& owner = world.CreateObject("Listener");
  engine::ApplicationEvents::Current().focusChanged.AddListener(owner, &heard, [&](const engine::FocusChange& c) {
    heard.push_back(c.focused ? "gained" : "lost");
    if (!c.focused) engine::Prefs().SetInt("paused", 1);
  });
  world.Frame(0.02f);
  // Lets earlier writes finish, so the next wait concerns the focus loss.
  ASSERT_TRUE(store.WaitForWrite());

  world.application().FocusChanged(false);
  ASSERT_TRUE(store.WaitForWrite());
  EXPECT_FALSE(store.dirty()) << "the listener's change went out with the same write";
  world.application().FocusChanged(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"lost", "gained"}));

  world.Destroy(owner);
  world.Frame(0.02f);
  world.application().FocusChanged(false);
  // Still the two earlier entries: the third change reached nobody.
  EXPECT_EQ(heard.size(), 2u);
}

TEST(ApplicationEventsDeathTest, AFocusChangeInsideAFrameIsRefused) {
  engine::World world;
  EXPECT_DEATH(world.Frame(0.02f, [&] { world.application().FocusChanged(false); }), "FocusChanged inside a frame");
}

}  // namespace

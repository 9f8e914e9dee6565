// Game code asks the engine's store service whether progress is being kept: a component sees the
// failed save of a frame at its next Update, and sees it clear once a save lands.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/engine/Services.h"
#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct SaveWatcher : engine::Component {
  std::vector<bool> seen;
  void Update() override {
    engine::Prefs().SetInt("totalscore", engine::Prefs().GetInt("totalscore") + 1);
    seen.push_back(engine::Prefs().LastSaveFailed());
  }
};

TEST(PrefsService, GameCodeSeesASaveFailAndRecover) {
  prefs_test::TempDir dir;
  prefs_test::WriteFile(dir / "blocker", "a file where the data folder should be");
  prefs_test::FakeClock clock;
  prefs::PrefsOptions options;
  options.clock = clock.fn();
  auto store = prefs::PrefsStore::Open(dir / "blocker" / "six-aboard", std::move(options));
  engine::WorldSettings settings;
  settings.prefs = &store;
  engine::World world(settings);
  SaveWatcher* watcher = nullptr;
  world.BuildNow([&](engine::World& w) { watcher = &w.CreateObject("Watcher").AddComponent<SaveWatcher>(); });

  auto frame = [&](double seconds) {
    clock.now = seconds;
    world.Frame(1.0f / 60.0f);
    store.WaitForWrite();
  };
  frame(0);  // the first save is tried at the end of this frame, and fails
  frame(0.5);
  fs::remove(dir / "blocker");
  frame(1.0);  // retried a second later, and lands
  frame(1.5);
  EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true, true, false}));
}

}  // namespace

// The time string's table and the render-queue setter's edge cases.
#include <optional>
#include <string>
#include <vector>

#include "progress/SharedState.h"
#include "support/WorldFixture.h"
#include "util/ScoreManager.h"
#include "util/SetRenderQueue.h"

namespace test_support {
namespace {

TEST(ScoreManagerTime, MinutesAndSecondsWithAtLeastTwoMinuteDigits) {
  // The score manager is reached through a static call but lives in this test's local world.
  // Resetting before and after keeps shared state from passing between tests.
  ResetSharedState();
  engine::World world;
  ScoreManager* score = nullptr;
  world.BuildNow([&](engine::World& w) { score = &w.CreateObject("Score").AddComponent<ScoreManager>(); });
  EXPECT_EQ(ScoreManager::Instance().get(), score);
  struct Case {
    int seconds;
    const char* text;
  };
  // Minutes never roll over into hours: 3671 s is 61 * 60 + 11, giving "61:11". Two digits are a
  // minimum, so 6000 s gives "100:00".
  for (const Case c : {Case{0, "00:00"}, Case{9, "00:09"}, Case{10, "00:10"}, Case{65, "01:05"}, Case{599, "09:59"},
                       Case{600, "10:00"}, Case{3671, "61:11"}, Case{6000, "100:00"}}) {
    EXPECT_EQ(score->GetTimeString(c.seconds), c.text) << c.seconds;
    // The call also leaves its result in the member, so both must agree.
    EXPECT_EQ(score->timeString, c.text);
  }
  ResetSharedState();
}

class RenderQueue : public WorldTest {
 protected:
  // A renderer with `materials` fresh materials (queue 2000) and the setter; returns the queues after start.
  std::vector<int> Run(int materials, std::optional<std::vector<int>> queues, bool renderer = true) {
    std::vector<engine::MaterialRef> made;
    Build([&](engine::World& w) {
      auto& o = w.CreateObject("Water");
      if (renderer) {
        auto& r = o.AddComponent<engine::MeshRenderer>();
        for (int i = 0; i < materials; ++i) r.materials.push_back(std::make_shared<engine::Material>());
        // This copies the pointers, not the materials, so the queues read after the build are
        // those of the very materials the renderer was given.
        made = r.materials;
      }
      auto& setter = o.AddComponent<SetRenderQueue>();
      setter.queue = 3000;
      setter.queues = std::move(queues);
    });
    std::vector<int> out;
    for (const auto& m : made) out.push_back(m->renderQueue);
    return out;
  }
};

TEST_F(RenderQueue, SetsTheFirstMaterialThenOneQueueAMaterial) {
  struct Case {
    const char* name;
    int materials;
    std::optional<std::vector<int>> queues;
    std::vector<int> after;
  };
  // Unset and empty lists differ. Unset changes nothing, even with queue at 3000, while empty puts
  // that single queue on the first material only. A filled list ignores the single queue and goes
  // by index until the shorter side runs out, so {10} over three materials leaves the last two at
  // 2000.
  const Case cases[] = {
      {"queues unset", 2, std::nullopt, {2000, 2000}},
      {"queues empty", 2, std::vector<int>{}, {3000, 2000}},
      {"one queue a material", 2, std::vector<int>{10, 20}, {10, 20}},
      {"fewer queues", 3, std::vector<int>{10}, {10, 2000, 2000}},
      {"more queues than materials", 1, std::vector<int>{10, 20, 30}, {10}},
      {"no material", 0, std::vector<int>{10}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.materials, c.queues), c.after) << c.name;
}

TEST_F(RenderQueue, ASharedMaterialChangesForEveryRendererUsingIt) {
  auto shared = std::make_shared<engine::Material>();
  Build([&](engine::World& w) {
    // Both renderers hold the same material pointer, so a change made through Water's renderer is
    // also what Other draws with.
    w.CreateObject("Other").AddComponent<engine::MeshRenderer>().materials = {shared};
    auto& o = w.CreateObject("Water");
    o.AddComponent<engine::MeshRenderer>().materials = {shared};
    // The empty list selects the single queue, which is left unset here, so its default value is
    // what reaches the material.
    o.AddComponent<SetRenderQueue>().queues = std::vector<int>{};
  });
  EXPECT_EQ(shared->renderQueue, 1) << "the default queue";
}

TEST_F(RenderQueue, WithoutARendererNothingHappens) {
  // With no renderer there are no materials to collect, so the result is empty whatever happens;
  // the point is that the setter starts without one and does not fail.
  EXPECT_EQ(Run(0, std::vector<int>{1}, false), std::vector<int>{});
}

}  // namespace
}  // namespace test_support

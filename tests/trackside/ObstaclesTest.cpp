// The animated obstacles start their clips with the stop-same-layer mode; the spike trap plays on any entry.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "trackside/DT_01.h"
#include "trackside/DT_02.h"
#include "trackside/DT_03.h"
#include "trackside/DT_04.h"
#include "trackside/DT_05.h"
#include "trackside/DT_06.h"
#include "trackside/GameplayTestSupport.h"

namespace test_support {
namespace {

// Checks which animation clips the obstacle components leave playing, using small generated clips
// that slide one unit along x over their length. The looping obstacles are tried with all clips on
// one layer and with a layer for each clip, which makes the stop mode of their starts visible. The
// spike trap is tried by moving a probe in and out of its zone, with and without spikes in the
// scene.
engine::AnimationClip Clip(const std::string& name, int layer, float length = 1.0f) {
  engine::AnimationClip c;
  c.name = name;
  c.layer = layer;
  c.position = {{0.0f, {0, 0, 0}}, {length, {1, 0, 0}}};
  return c;
}

class Obstacles : public GameplayTest {};

TEST_F(Obstacles, EachLoopsItsClipsFromTheStart) {
  // The clips are listed in the order the obstacle starts them, since the check expects the last
  // one to survive on a shared layer.
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> add;
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {"DT_01", [](engine::GameObject& o) { o.AddComponent<DT_01>(); }, {"arm", "trunk"}},
      {"DT_02", [](engine::GameObject& o) { o.AddComponent<DT_02>(); }, {"stake1a", "stake1b"}},
      {"DT_03", [](engine::GameObject& o) { o.AddComponent<DT_03>(); }, {"trunk_col2", "trunk2"}},
      {"DT_04", [](engine::GameObject& o) { o.AddComponent<DT_04>(); }, {"blade_col1", "blade1"}},
      {"DT_05", [](engine::GameObject& o) { o.AddComponent<DT_05>(); }, {"blade2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Animation* sameLayer = nullptr;
    engine::Animation* ownLayers = nullptr;
    Build([&](engine::World& w) {
      // Clips of one layer: each start stops the one before. Clips of their own layers: all play.
      auto& a = w.CreateObject(std::string(c.name) + " one layer");
      sameLayer = &a.AddComponent<engine::Animation>();
      auto& b = w.CreateObject(std::string(c.name) + " own layers");
      ownLayers = &b.AddComponent<engine::Animation>();
      for (std::size_t i = 0; i < c.clips.size(); ++i) {
        // The same clips go to both objects and differ just in layer: 0 for all here, and 0, 1 and
        // so on for the other object.
        sameLayer->clips.push_back(Clip(c.clips[i], 0));
        ownLayers->clips.push_back(Clip(c.clips[i], static_cast<int>(i)));
      }
      c.add(a);
      c.add(b);
    });
    Frames();
    for (std::size_t i = 0; i < c.clips.size(); ++i) {
      // For DT_01 on one layer, starting "trunk" stops "arm", so "trunk" alone plays. DT_05 has a
      // single clip, which plays on both objects.
      EXPECT_EQ(sameLayer->IsPlaying(c.clips[i]), i + 1 == c.clips.size()) << c.clips[i];
      EXPECT_TRUE(ownLayers->IsPlaying(c.clips[i])) << c.clips[i];
    }
    EXPECT_EQ(sameLayer->wrapMode, engine::WrapMode::Loop);
    // A clip that did not loop would have ended after its 16 frames.
    Frames(40);  // 2.5 clip lengths
    EXPECT_TRUE(sameLayer->IsPlaying(c.clips.back())) << "looping";
  }
}

TEST_F(Obstacles, TheSpikeTrapPlaysOnEveryEntryWhateverTheTag) {
  engine::Animation* spikes = nullptr;
  Build([&](engine::World& w) {
    Zone<DT_06>(w, "SpikeTrap", 20);
    auto& o = w.CreateObject("Spikes");
    // The trap is given no reference to the spikes and has to find them itself.
    o.SetTag("spikes");
    spikes = &o.AddComponent<engine::Animation>();
    spikes->clips.push_back(Clip("spikes", 0, 0.25f));
  });
  auto& probe = Probe("Untagged");
  // The second round shows that an earlier entry does not use the trap up.
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    MoveTo(probe, 20);
    Frames();
    EXPECT_TRUE(spikes->IsPlaying("spikes"));
    MoveAway(probe);
    // The clip lasts 0.25 s, or four frames, so eight are enough for it to end. The probe's exit
    // falls in the first of them, which leaves the zone ready for a new entry.
    Frames(8);
    EXPECT_FALSE(spikes->isPlaying()) << "the clip's own loop flag holds";
    EXPECT_EQ(spikes->wrapMode, engine::WrapMode::Default);
  }
}

TEST_F(Obstacles, TheSpikeTrapWithoutSpikesDoesNothing) {
  Build([&](engine::World& w) { Zone<DT_06>(w, "SpikeTrap", 20); });
  auto& probe = Probe("Player");
  MoveTo(probe, 20);
  Frames();
  // An empty log shows that missing spikes are accepted silently, unlike a missing signal lamp,
  // which is reported.
  EXPECT_TRUE(world.logLines().empty());
}

}  // namespace
}  // namespace test_support

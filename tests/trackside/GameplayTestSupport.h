// A bare gameplay scene for the track-side and station tests: the game state holder and the screen
// controller, recorded advert calls, and probes (kinematic bodies with a tag) that enter trigger zones.
// Frames are 1/16 s, so countdowns of 0.5, 2 and 4 s end on a whole frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Physics.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"
#include "rewards/AdvertCalls.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace test_support {

inline constexpr float kDt = 1.0f / 16.0f;

struct RecordingAdverts : AdvertCalls {
  std::vector<std::string> calls;
  void _Rect_Bottom(const std::string& s) override { calls.push_back("banner " + s); }
  void ShowInterstitial() override { calls.push_back("interstitial"); }
  void ShowVideoOrInterstitial() override { calls.push_back("video"); }
};

class GameplayTest : public WorldTest {
 protected:
  GameplayTest() {
    ResetSharedState();
    Build([&](engine::World& w) {
      auto& controllers = w.CreateObject("Controllers");
      game = &controllers.AddComponent<GameManager>();
      gui = &controllers.AddComponent<GUIManager>();
      AdvertCalls::Register(controllers, adverts);
    });
    Step();
    game->mainstate = MainStates::GAME;
  }
  ~GameplayTest() override { ResetSharedState(); }

  void Frames(int n = 1) { Step(n, kDt); }
  // The level being played, as its level button chooses it.
  void ChooseLevel(int level) { gui->ChooseLevel(*FindLevel(level)); }

  // A trigger zone at `x` carrying T.
  template <class T>
  T& Zone(engine::World& w, const std::string& name, float x) {
    auto& o = w.CreateObject(name);
    o.transform().SetPosition({x, 0, 0});
    o.AddComponent<engine::Collider>().SetTrigger(true);
    return o.AddComponent<T>();
  }
  // A tagged kinematic body far from every zone.
  engine::GameObject& Probe(const std::string& tag) {
    engine::GameObject* probe = nullptr;
    Build([&](engine::World& w) {
      probe = &w.CreateObject("Probe " + tag);
      probe->SetTag(tag);
      probe->transform().SetPosition({-1000, 0, 0});
      probe->AddComponent<engine::Rigidbody>().isKinematic = true;
      probe->AddComponent<engine::Collider>();
    });
    return *probe;
  }
  // The next physics step sees the probe inside (or outside) the zone at `x`.
  static void MoveTo(engine::GameObject& probe, float x) { probe.transform().SetPosition({x, 0, 0}); }
  static void MoveAway(engine::GameObject& probe) { MoveTo(probe, -1000); }

  int CallsOf(const std::string& call) const {
    return static_cast<int>(std::count(adverts.calls.begin(), adverts.calls.end(), call));
  }

  RecordingAdverts adverts;
  GameManager* game = nullptr;
  GUIManager* gui = nullptr;
};

}  // namespace test_support

// Every level with every train, driven as a new player drives it: only the keys, and only what the screen
// shows (the hints, the band and speed line, the game state), never where the train is. The player puts
// the throttle in a band once the cab controls come up, takes a slow-down stretch slowly for a while,
// throws the lever when the junction hint shows, and at the brake hint pulls the throttle back and holds
// the brake until the train stands, then lets go.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "SimSession.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// What each level asks of the player: the band they drive in (1, 2 or 4, what whole steps of the W key
// reach). In levels 3 to 6 a train in band 2 meets the crossing train on the crossing, and nothing on the
// screen warns of it yet, so the player learns to take those levels in band 1.
struct Plan {
  int level;
  int band;
};
constexpr Plan kPlans[] = {{1, 4}, {2, 4}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 2}};

class Player {
 public:
  Player(SimSession& session, int band) : session_(session), band_(band) {}

  // One frame's look and at most one key.
  void Act() {
    engine::World& w = session_.world();
    if (pendingUp_) {
      session_.Key(*pendingUp_, false);
      pendingUp_.reset();
      wait_ = 2;  // the readout shows a change one step later
      return;
    }
    if (wait_ > 0) {
      --wait_;
      return;
    }
    engine::GameObject* hud = w.Find(content::kHudName);
    if (!hud || !hud->GetComponent<engine::Canvas>()->enabled()) return;
    const double now = w.time().time;
    // A hint counts once it has been up for a moment's reaction.
    const auto shown = [&](const char* hint) {
      engine::Transform* t = hud->transform().Find(hint);
      double& since = seen_[hint];
      if (!t || !t->gameObject().activeInHierarchy())
        since = -1;
      else if (since < 0)
        since = now;
      return since >= 0 && now - since >= kReaction;
    };
    int band = -1, kmh = -1;
    if (engine::Transform* t = hud->transform().Find("SpeedReadout"))
      std::sscanf(t->gameObject().GetComponent<engine::Text>()->text.c_str(), "Band %d %d km/h", &band, &kmh);

    if (shown("ThrowLeverHint") && !leverShown_) {
      leverShown_ = true;
      Tap(engine::Key::J);
      return;
    }
    if (!shown("ThrowLeverHint")) leverShown_ = false;

    switch (phase_) {
      case Phase::Driving:
        if (shown("ApplyBrakeHint")) {
          phase_ = Phase::Braking;
          session_.Key(engine::Key::Space, true);
          return;
        }
        if (band >= band_) {
          reached_ = true;
          slowSince_ = -1;
        } else if (band >= 0 && reached_ && slowSince_ < 0) {
          slowSince_ = now;  // a slow-down board
        }
        if (band >= 0 && band < band_ && (slowSince_ < 0 || now - slowSince_ > kSlowSeconds)) Tap(engine::Key::W);
        return;
      case Phase::Braking:
        if (band > 0)
          Tap(engine::Key::S);
        else if (band == 0 && kmh == 0) {
          session_.Key(engine::Key::Space, false);
          phase_ = Phase::Standing;
        }
        return;
      case Phase::Standing:
        return;
    }
  }

 private:
  enum class Phase { Driving, Braking, Standing };
  static constexpr double kSlowSeconds = 6.0;
  static constexpr double kReaction = 0.6;

  void Tap(engine::Key key) {
    session_.Key(key, true);
    pendingUp_ = key;
  }

  SimSession& session_;
  const int band_;
  Phase phase_ = Phase::Driving;
  std::optional<engine::Key> pendingUp_;
  int wait_ = 0;
  bool reached_ = false, leverShown_ = false;
  double slowSince_ = -1;
  std::map<std::string, double> seen_;
};

struct Choice {
  Plan plan;
  int train;
};

class HumanDriver : public ::testing::TestWithParam<Choice> {
 protected:
  HumanDriver() {
    ResetSharedState();
    world.SetBuildList(content::BuildList());
  }
  ~HumanDriver() override { ResetSharedState(); }

  engine::World world;
  SimSession session{world, kDt};
};

TEST_P(HumanDriver, FollowingTheHintsFinishesTheLevel) {
  const auto [plan, train] = GetParam();
  for (int n = 2; n <= plan.level && n <= 9; ++n) world.prefs().SetInt("levellocked" + std::to_string(n), n);
  world.prefs().SetInt("totalscore", 20000);
  world.prefs().SetInt("totalgems", 1000);
  ASSERT_EQ(session.EnterLevel(plan.level, train), "");
  Player player(session, plan.band);
  ASSERT_TRUE(session.Until(
      [&] {
        player.Act();
        return SimSession::state() == MainStates::LEVELCOMPLETE || SimSession::state() == MainStates::GAMEOVER;
      },
      400))
      << "the level neither ended nor crashed\n"
      << session.Transcript();
  EXPECT_EQ(SimSession::state(), MainStates::LEVELCOMPLETE) << session.Transcript();
}

std::vector<Choice> AllChoices() {
  std::vector<Choice> out;
  for (const Plan& p : kPlans)
    for (int train = 1; train <= 4; ++train) out.push_back({p, train});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, HumanDriver, ::testing::ValuesIn(AllChoices()), [](const auto& info) {
  return "Level" + std::to_string(info.param.plan.level) + "Train" + std::to_string(info.param.train);
});

}  // namespace

// The crash trigger: which contacts count, the half-second countdown and its restart, the explosion, and
// the stop of the station passengers; the train-destroy switch.
#include <string>

#include "driving/TrainManager.h"
#include "platform/engine/Animation.h"
#include "station/levelCompleteTrigger.h"
#include "trackside/Destroytrain.h"
#include "trackside/GameOverTrigger.h"
#include "trackside/GameplayTestSupport.h"
#include "util/ExplosionObject.h"

namespace test_support {
namespace {

// Drives GameOverTrigger by moving tagged probe bodies into one obstacle zone and stepping the
// world in frames of kDt. SetUp builds the zone with its explosion template and target point; a
// test then makes a contact, steps to just before or past the half second, and reads the brake,
// the timer, the game state and the recorded advert calls. The brake and the station's walkBool
// and pass are static, so cases that share a test must set them again. The last test builds its
// own world without the fixture.
constexpr float kObstacleX = 30.0f;
constexpr int kHalfSecond = 8;  // frames of kDt

class Crash : public GameplayTest {
 protected:
  void SetUp() override {
    // The trigger knows its explosion by template name. A spawned copy is named "Blast(Clone)",
    // which is how the tests find it.
    world.RegisterTemplate("Blast", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("Blast"); });
    Build([&](engine::World& w) {
      crash = &Zone<GameOverTrigger>(w, "Obstacle", kObstacleX);
      crash->Blast = "Blast";
      auto& target = w.CreateObject("BlastPoint");
      target.transform().SetPosition({kObstacleX, 2, 1});
      // A turned target lets the tests check that the explosion takes the point's rotation as well
      // as its position.
      target.transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
      crash->target = &target;
    });
    Frames();
  }
  // Passengers as the station leaves them walking: child k's animator holds 1.
  void BuildPassengers() {
    Build([&](engine::World& w) {
      auto& group = w.CreateObject("Passengers");
      group.SetTag("Passengers");
      for (int k = 0; k < 6; ++k) {
        auto& a = w.CreateObject("Passenger" + std::to_string(k), &group).AddComponent<engine::Animator>();
        // Children 0 and 5 use the parameter "walk", children 1 to 4 "malewalk". Walks() must make
        // the same choice to read the right one back.
        a.SetInteger(k == 0 || k == 5 ? "walk" : "malewalk", 1);
        animators.push_back(&a);
      }
    });
  }
  std::vector<int> Walks() const {
    std::vector<int> out;
    for (int k = 0; k < 6; ++k) out.push_back(animators[k]->GetInteger(k == 0 || k == 5 ? "walk" : "malewalk"));
    return out;
  }
  // Runs the contact's frame too, so one of the eight countdown frames is already spent on return.
  // The probe stays inside the zone; a further contact needs another probe, or MoveAway and a
  // frame first.
  void Contact(engine::GameObject& probe) {
    MoveTo(probe, kObstacleX);
    Frames();
  }
  // Counts game overs by the video advert that comes with them. The list grows until it is
  // cleared, so the result covers everything since the last clear.
  int GameOvers() const { return CallsOf("video"); }

  GameOverTrigger* crash = nullptr;
  std::vector<engine::Animator*> animators;
};

TEST_F(Crash, OnlyThePlayersTrainCounts) {
  struct Case {
    const char* tag;
    bool crashes;
  };
  for (const Case c : {Case{"Player", true}, Case{"Respawn", true}, Case{"MyTrain", false}, Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    // Brake is static and would stay raised from the case before, hiding whether this contact
    // raised it.
    TrainManager::Brake = false;
    auto& probe = Probe(c.tag);
    Contact(probe);
    EXPECT_EQ(TrainManager::Brake, c.crashes);
    // A value below kIdle means the countdown is running.
    EXPECT_EQ(crash->timeDelay < GameOverTrigger::kIdle, c.crashes);
    EXPECT_EQ(world.Find("Blast(Clone)") != nullptr, c.crashes);
    // With the contact's own frame this makes nine frames, one past the half second.
    Frames(kHalfSecond);
    EXPECT_EQ(GameOvers(), c.crashes ? 1 : 0);
    MoveAway(probe);
    Frames();
    // A leftover explosion would make the next case's Find succeed, which matters for "MyTrain",
    // coming right after a tag that crashes.
    if (auto* blast = world.Find("Blast(Clone)")) world.Destroy(*blast);
    adverts.calls.clear();
  }
}

TEST_F(Crash, TheGameOverComesHalfASecondAfterTheContactOnce) {
  auto& train = Probe("Player");
  EXPECT_EQ(crash->timeDelay, GameOverTrigger::kIdle) << "idles at 10";
  Contact(train);
  EXPECT_TRUE(TrainManager::Brake);
  engine::GameObject* blast = world.Find("Blast(Clone)");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform().position(), glm::vec3(kObstacleX, 2, 1));
  EXPECT_EQ(blast->transform().rotation(), glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  Frames(kHalfSecond - 2);  // the contact's frame counts: 7 of 8 frames
  EXPECT_EQ(GameOvers(), 0);
  EXPECT_EQ(game->mainstate, MainStates::GAME);
  // Lowered by hand so that the check below can tell a second raise from the one made at the
  // contact.
  TrainManager::Brake = false;
  Frames();
  EXPECT_EQ(game->mainstate, MainStates::GAMEOVER);
  EXPECT_TRUE(gui->pause);
  EXPECT_TRUE(TrainManager::Brake) << "raised again with the game over";
  EXPECT_EQ(adverts.calls, (std::vector<std::string>{"banner show", "video"}));
  EXPECT_EQ(crash->timeDelay, GameOverTrigger::kIdle);
  // Another 1.5 s shows that the timer, back at its idle value, does not run out a second time.
  Frames(3 * kHalfSecond);
  EXPECT_EQ(GameOvers(), 1);
}

TEST_F(Crash, TheExplosionCopyThrowsItsPiecesAtOnce) {
  world.RegisterTemplate("Piece", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("Piece"); });
  world.RegisterTemplate("Explosion", [](engine::World& w) -> engine::GameObject& {
    auto& o = w.CreateObject("Explosion");
    auto& e = o.AddComponent<ExplosionObject>();
    e.PieceTemplate = "Piece";
    e.Num = 3;
    e.Sounds = {"boom"};
    return o;
  });
  crash->Blast = "Explosion";
  auto& train = Probe("Player");
  // MoveTo is used instead of Contact because Contact would run the entry's frame itself, leaving
  // no way to look inside it.
  MoveTo(train, kObstacleX);
  int pieces = 0;
  // The callback counts during the contact's own frame, so the pieces and the sound have to be
  // there without a further frame.
  world.Frame(kDt, [&] {
    for (const auto& o : world.allObjects()) pieces += o->name() == "Piece(Clone)";
    EXPECT_EQ(world.audio().oneShots.size(), 1u);
  });
  EXPECT_EQ(pieces, 3);
}

TEST_F(Crash, ASecondContactRestartsTheHalfSecond) {
  auto& first = Probe("Player");
  // The first probe stays in the zone, so the second contact has to come from another body.
  auto& second = Probe("Respawn");
  Contact(first);
  Frames(2);  // 0.1875 s after the first contact
  Contact(second);
  // Ten frames have now run since the first contact, more than its eight, but just seven since the
  // second. The next frame is the second's eighth.
  Frames(kHalfSecond - 2);
  EXPECT_EQ(GameOvers(), 0) << "0.5 s after the first contact, 0.3 s after the second";
  Frames();
  EXPECT_EQ(GameOvers(), 1);
  int blasts = 0;
  for (const auto& o : world.allObjects()) blasts += o->name() == "Blast(Clone)";
  EXPECT_EQ(blasts, 2) << "one explosion a contact";
}

TEST_F(Crash, StopsTheWalkingPassengersOfTheLevelsBoardingKind) {
  struct Case {
    int level;
    bool walkBoolAfter, passAfter;
  };
  const Case cases[] = {
      {1, false, true}, {3, false, true}, {9, false, true},  // group boarding
      {2, true, false}, {8, true, false},                    // staggered boarding
      {5, true, true},                                       // no station walk
  };
  BuildPassengers();
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ChooseLevel(c.level);
    levelCompleteTrigger::walkBool = true;
    levelCompleteTrigger::pass = {true, true, false, false, false, false};  // two released so far
    // The case before left the animators at 2, so they are set walking again; otherwise the check
    // for 2 would pass without a stop.
    for (int k = 0; k < 6; ++k) animators[k]->SetInteger(k == 0 || k == 5 ? "walk" : "malewalk", 1);
    auto& train = Probe("Player");
    Contact(train);
    EXPECT_EQ(Walks(), std::vector<int>(6, 2));
    // Group boarding lowers walkBool and keeps pass, staggered boarding keeps walkBool and clears
    // pass, and a level without a station walk keeps both. The animators stop in all three.
    EXPECT_EQ(levelCompleteTrigger::walkBool, c.walkBoolAfter);
    const std::array<bool, 6> passBefore{true, true, false, false, false, false};
    const std::array<bool, 6> passAfter = c.passAfter ? passBefore : std::array<bool, 6>{};
    EXPECT_EQ(levelCompleteTrigger::pass, passAfter);
    MoveAway(train);
    // Lets this case's countdown run out, so the next contact starts from an idle timer.
    Frames(kHalfSecond);
  }
}

TEST_F(Crash, WithoutPassengersTheCrashStillEndsTheLevel) {
  ChooseLevel(1);
  levelCompleteTrigger::walkBool = true;
  auto& train = Probe("Player");
  Contact(train);
  // Level 1 lowers walkBool when there are passengers to stop, as the test above shows. Without
  // them the flag stays, and the rest of the crash goes on.
  EXPECT_TRUE(levelCompleteTrigger::walkBool);
  EXPECT_TRUE(TrainManager::Brake);
  EXPECT_NE(world.Find("Blast(Clone)"), nullptr);
  Frames(kHalfSecond);
  EXPECT_EQ(game->mainstate, MainStates::GAMEOVER);
}

TEST(TrainDestroy, MarkedObjectsGoOnlyWhenTheLastCrashTriggerSaysSo) {
  // No fixture clears the shared state here, so the test does it before building and again at the
  // end.
  ResetSharedState();
  engine::World world;
  GameOverTrigger* first = nullptr;
  GameOverTrigger* last = nullptr;
  engine::GameObject* marked = nullptr;
  world.BuildNow([&](engine::World& w) {
    first = &w.CreateObject("Obstacle1").AddComponent<GameOverTrigger>();
    last = &w.CreateObject("Obstacle2").AddComponent<GameOverTrigger>();
    marked = &w.CreateObject("TrainPart");
    marked->AddComponent<Destroytrain>();
  });
  // Both triggers share one static instance, and the one built last holds it. A flag on the
  // earlier trigger therefore has no effect on the marked object.
  first->traindestroy = true;  // not the instance
  world.Frame(kDt);
  EXPECT_FALSE(marked->destroying());
  last->traindestroy = true;
  world.Frame(kDt);
  // Looked up by name, because the pointer may no longer be valid once the object is destroyed.
  EXPECT_EQ(world.Find("TrainPart"), nullptr);
  ResetSharedState();
}

}  // namespace
}  // namespace test_support

// The horn, slider and lever hint zones: the hint shows from the entry's frame for 2 s / 4 s / 4 s of game
// time; a new entry restarts it; the horn sounds once an entry.
#include <string>

#include "audio/SoundManager.h"
#include "trackside/AutoHorn.h"
#include "trackside/GameplayTestSupport.h"
#include "trackside/JunctionPopUp.h"
#include "trackside/SliderPopUp.h"

namespace test_support {
namespace {

// Sends tagged probes through three hint zones and counts frames until each hint goes out. SetUp
// builds a sound manager with its effect sources, then the horn, slider and lever zones with their
// hints switched off. Pass() makes a short entry, and the tests then step to one frame before the
// expected end and one frame further. The zones lie 100 apart, so a probe placed at one of them
// touches no other.
constexpr float kZoneX = 40.0f;

class HintZones : public GameplayTest {
 protected:
  void SetUp() override {
    Build([&](engine::World& w) {
      auto& sounds = w.CreateObject("SoundManager");
      auto& manager = sounds.AddComponent<SoundManager>();
      // The horn is taken from index 5, so the list needs at least six sources.
      for (int i = 0; i < 6; ++i) {
        auto& s = w.CreateObject("effect" + std::to_string(i), &sounds).AddComponent<engine::AudioSource>();
        manager.s1.push_back(&s);
      }
      horn = manager.s1[5].get();
      auto& zones = w.CreateObject("Zones");
      auto hint = [&](const char* name) {
        auto& o = w.CreateObject(name, &zones);
        // Hints start hidden, so a visible one must have been switched on by its zone.
        o.SetActive(false);
        return &o;
      };
      hornZone = &Zone<AutoHorn>(w, "HornZone", kZoneX);
      hornZone->ApplyBrake = hint("ApplyBrake");
      sliderZone = &Zone<SliderPopUp>(w, "SliderZone", kZoneX + 100);
      sliderZone->HoldSlider = hint("HoldSlider");
      leverZone = &Zone<JunctionPopUp>(w, "LeverZone", kZoneX + 200);
      leverZone->ThrowLever = hint("ThrowLever");
    });
    Frames();
  }
  // Enters and leaves again within the entry's frame, as a train passing a thin zone does.
  void Pass(engine::GameObject& train, float x) {
    MoveTo(train, x);
    Frames();
    // The move is seen by the next frame's physics step, so the exit falls in the frame after the
    // entry. The hint must outlast it.
    MoveAway(train);
  }

  engine::AudioSource* horn = nullptr;
  AutoHorn* hornZone = nullptr;
  SliderPopUp* sliderZone = nullptr;
  JunctionPopUp* leverZone = nullptr;
};

TEST_F(HintZones, EachShowsItsHintForItsLengthFromTheEntrysFrame) {
  struct Case {
    const char* zone;
    float x;
    int frames;  // hint length in frames of kDt
    int horns;
  };
  for (const Case c :
       {Case{"horn", kZoneX, 32, 1}, Case{"slider", kZoneX + 100, 64, 0}, Case{"lever", kZoneX + 200, 64, 0}}) {
    SCOPED_TRACE(c.zone);
    engine::GameObject& hint = c.x == kZoneX         ? *hornZone->ApplyBrake
                               : c.x == kZoneX + 100 ? *sliderZone->HoldSlider
                                                     : *leverZone->ThrowLever;
    // A reference, so the later checks read the zone's timer as it is then, not a copy from before
    // the entry.
    const float& timeDelay = c.x == kZoneX         ? hornZone->timeDelay
                             : c.x == kZoneX + 100 ? sliderZone->timeDelay
                                                   : leverZone->timeDelay;
    // The play count adds up over the cases: the horn zone's entry is still in it when the slider
    // and lever are tested.
    const int hornsBefore = horn->playCount();
    EXPECT_EQ(timeDelay, 10.0f);
    auto& train = Probe("Respawn");
    Pass(train, c.x);
    EXPECT_TRUE(hint.activeSelf()) << "shown in the entry's frame";
    EXPECT_EQ(horn->playCount() - hornsBefore, c.horns);
    // Pass has already run one frame, so this brings the total to one less than the length: 1 + 30
    // = 31 of 32 for the horn.
    Frames(c.frames - 2);
    EXPECT_TRUE(hint.activeSelf()) << "one frame short of the length";
    Frames();
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(timeDelay, 10.0f);
    // Longer than the longest hint, so a hint or horn that came back by itself would show here.
    Frames(100);
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(horn->playCount() - hornsBefore, c.horns);
  }
}

TEST_F(HintZones, ASecondEntryKeepsTheHintUpUntilItsOwnLengthHasPassed) {
  auto& train = Probe("Respawn");
  Pass(train, kZoneX + 100);
  Frames(47);  // 3 s after the first entry
  Pass(train, kZoneX + 100);
  // The second Pass adds one frame, which makes 63 of 64. Without a restart the hint would have
  // gone out at the first entry's 64th frame, 16 frames after the second entry began.
  Frames(62);  // 3.9375 s after the second
  EXPECT_TRUE(sliderZone->HoldSlider->activeSelf());
  Frames();
  EXPECT_FALSE(sliderZone->HoldSlider->activeSelf());
}

TEST_F(HintZones, OtherTagsAreIgnored) {
  // "Player" is ignored here although the crash trigger accepts it; these zones answer to
  // "Respawn".
  for (const char* tag : {"Player", "MyTrain", "Untagged"}) {
    auto& probe = Probe(tag);
    Pass(probe, kZoneX);
    Pass(probe, kZoneX + 100);
    Pass(probe, kZoneX + 200);
  }
  EXPECT_FALSE(hornZone->ApplyBrake->activeSelf());
  EXPECT_FALSE(sliderZone->HoldSlider->activeSelf());
  EXPECT_FALSE(leverZone->ThrowLever->activeSelf());
  EXPECT_EQ(horn->playCount(), 0);
}

}  // namespace
}  // namespace test_support

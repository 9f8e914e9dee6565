// The daily wheel: its sector table on the bounds, a whole spin under the 2D physics, the first-run keys,
// the claim, and the 24-hour lock on the engine's clock with its countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rewards/ClaimTime.h"
#include "rewards/RewardsScene.h"

namespace test_support {
namespace {

// The moment the clock starts at and, in the lock tests, the stored claim. Texts such as
// "2026-03-14 09:30:00" are written out from it, so a change here means changing them too.
constexpr engine::DateTime kClaim{2026, 3, 14, 9, 30, 0};

class SpinningWheelTest : public RewardsTest {
 protected:
  SpinningWheelTest() {
    // The clock reads now through the captured fixture, so a test moves the engine's time by
    // assigning to now. Stepping frames does not advance it.
    world.SetClock([this] { return now; });
  }
  // Each call adds another wheel to the same world, whose stored keys stay. The first-activation
  // test relies on that when it builds twice.
  WheelPanel BuildWheel() {
    WheelPanel p;
    Build([&](engine::World& w) { p = WheelPanel::Build(w); });
    return p;
  }
  // Frames until the reward is read (the claim button appears), at most `seconds`.
  bool SpinToStop(WheelPanel& p, double seconds = 40) {
    // Sixty frames make a second, so the default of 40 allows 2400. The claim button must be
    // hidden beforehand, or the first frame would already count as a stop.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Step();
      if (p.claim->gameObject().activeSelf()) return true;
    }
    return false;
  }
  // Turns the day and time into one count of seconds and splits it again. For -3600, 1243800
  // becomes 1240200, which divides back into day 14, 08:30:00.
  engine::DateTime After(std::int64_t seconds) const {
    // kClaim is mid-month and mid-day; a day's worth either way stays in March 2026.
    std::int64_t t = ((kClaim.day * 24 + kClaim.hour) * 60 + kClaim.minute) * 60 + kClaim.second + seconds;
    engine::DateTime d = kClaim;
    d.second = static_cast<int>(t % 60);
    d.minute = static_cast<int>(t / 60 % 60);
    d.hour = static_cast<int>(t / 3600 % 24);
    d.day = static_cast<int>(t / 86400);
    return d;
  }

  engine::DateTime now = kClaim;
};

TEST(SpinningWheelSectors, EachAngleRangeExcludesItsLowerBoundAndIncludesItsUpper) {
  struct Case {
    float angle;
    int coins, gems;
  };
  // Pairs on either side of a bound show which range owns it: 45.0 still gives 70 gems, while
  // 45.01 gives 500 coins.
  const Case cases[] = {
      {0.001f, 0, 70},  {45.0f, 0, 70},    {45.01f, 500, 0},  {90.0f, 500, 0},   {134.9f, 0, 20},
      {135.0f, 0, 20},  {180.0f, 1000, 0}, {180.01f, 0, 50},  {225.0f, 0, 50},   {270.0f, 1500, 0},
      {270.01f, 0, 10}, {315.0f, 0, 10},   {315.01f, 100, 0}, {359.99f, 100, 0},
  };
  for (const Case& c : cases) {
    const SpinningWheel::Sector* s = SpinningWheel::SectorFor(c.angle);
    ASSERT_NE(s, nullptr) << c.angle;
    EXPECT_EQ(s->coins, c.coins) << c.angle;
    EXPECT_EQ(s->gems, c.gems) << c.angle;
  }
  // Zero is the excluded lower bound of the first range and no other range takes it in, so a
  // caller must be ready for null.
  EXPECT_EQ(SpinningWheel::SectorFor(0.0f), nullptr);
}

TEST_F(SpinningWheelTest, TheFirstActivationMarksTheInstallationAndLaterOnesWriteNothing) {
  BuildWheel();
  EXPECT_EQ(store().GetInt("PEHLIDAFA"), 1);
  EXPECT_EQ(store().GetInt("CLICKABLE"), 1);
  // A claim leaves the same zero. If the second activation repeated the first-run writes, it would
  // turn back to 1.
  store().SetInt("CLICKABLE", 0);
  BuildWheel();
  EXPECT_EQ(store().GetInt("CLICKABLE"), 0);
}

TEST_F(SpinningWheelTest, ASpinTurnsTheWheelUnderTheMotorAndPaysTheSectorItRestsIn) {
  WheelPanel p = BuildWheel();
  Step();
  p.wheel->SpinButton();
  // The test takes the speed as it finds it and checks only that it is a whole number from 300 to
  // 499. The later checks are scaled from this value.
  const float start = p.joint->motor().motorSpeed;
  EXPECT_GE(start, 300.0f);
  EXPECT_LT(start, 500.0f);
  EXPECT_EQ(start, std::floor(start));
  EXPECT_EQ(p.joint->motor().maxMotorTorque, 1000.0f);
  EXPECT_FALSE(p.spin->interactable);

  // Full speed for 3 s: the body runs at the motor's speed and the wheel object turns with it.
  StepSeconds(1.0);
  EXPECT_NEAR(p.joint->jointSpeed(), start, start * 0.01f);
  const float a = physics2d::LocalZAngle(*p.wheel->wheel);
  Step(6);  // 0.1 s
  // Adding 360 before fmod keeps the difference positive when the angle wraps: from 350 to 20
  // gives 30. Six frames turn the wheel by less than 50 degrees at these speeds, so no whole turn
  // can go uncounted.
  const float turned = std::fmod(physics2d::LocalZAngle(*p.wheel->wheel) - a + 360.0f, 360.0f);
  EXPECT_NEAR(turned, start * 0.1f, 3.0f);
  // With the waits above this makes 3.0 s since the press, where spin still holds. The next tenth
  // of a second carries the wheel over into slowing down.
  StepSeconds(1.9);
  EXPECT_TRUE(p.wheel->spin);
  StepSeconds(0.1);
  EXPECT_FALSE(p.wheel->spin);
  EXPECT_TRUE(p.wheel->stopSpin);
  EXPECT_EQ(p.wheel->timer, 3.0f);

  ASSERT_TRUE(SpinToStop(p));
  EXPECT_EQ(p.joint->motor().motorSpeed, 0.0f);
  const float rest = physics2d::LocalZAngle(*p.wheel->wheel);
  // Where the wheel stops depends on its starting speed, so the expected reward is looked up from
  // the actual resting angle instead of being fixed.
  const SpinningWheel::Sector* s = SpinningWheel::SectorFor(rest);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(p.wheel->reward, s->coins);
  EXPECT_EQ(p.wheel->reward1, s->gems);
  EXPECT_EQ(p.wheel->rewardLabel->text,
            s->coins ? "Earned Coins " + std::to_string(s->coins) : "Earned Gems " + std::to_string(s->gems));
  StepSeconds(1.0);  // the held motor keeps it where it rests
  EXPECT_NEAR(physics2d::LocalZAngle(*p.wheel->wheel), rest, 0.01f);
}

TEST_F(SpinningWheelTest, TheWheelBodyStartsWhereTheWheelIsDrawnAndStandsWithoutAMotor) {
  WheelPanel p;
  Build([&](engine::World& w) {
    p = WheelPanel::Build(w);
    // The turn is set before this wheel has run a frame, so its physics body has to take up the
    // 100 degrees instead of pulling the disc back to zero.
    p.wheel->wheel->transform().SetLocalRotation(glm::angleAxis(glm::radians(100.0f), glm::vec3(0, 0, 1)));
  });
  StepSeconds(1.0);
  EXPECT_NEAR(physics2d::LocalZAngle(*p.wheel->wheel), 100.0f, 0.01f);
  EXPECT_EQ(p.joint->jointSpeed(), 0.0f);
}

TEST_F(SpinningWheelTest, AStopAtExactlyZeroKeepsThePreviousRewardAndStillOffersTheClaim) {
  WheelPanel p = BuildWheel();
  p.wheel->pivotPoint = nullptr;  // no motor: the reward read alone
  // These stand for an earlier reward. The angle of zero has no sector, so the read must leave the
  // amount and the label as they are.
  p.wheel->reward = 500;
  p.wheel->rewardLabel->text = "Earned Coins 500";
  p.wheel->wheel->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  // Raising the flag by hand asks for the reward read without a spin. The read clears it again, so
  // it happens once for each stop.
  p.wheel->giveinaam = true;
  Step();
  EXPECT_TRUE(p.claim->gameObject().activeSelf());
  EXPECT_EQ(p.wheel->reward, 500);
  EXPECT_EQ(p.wheel->reward1, 0);
  EXPECT_EQ(p.wheel->rewardLabel->text, "Earned Coins 500");
  EXPECT_FALSE(p.wheel->giveinaam);
}

TEST_F(SpinningWheelTest, AClaimPaysBothTotalsStoresTheTimeAndHidesTheBottomAdverts) {
  AdsController& ads = BuildController();
  Step(2);
  // Brought up first, so that the claim has adverts to hide.
  ads._Rect_Bottom("show");
  WheelPanel p = BuildWheel();
  store().SetInt("totalscore", 100);
  store().SetInt("totalgems", 7);
  p.wheel->reward = 1500;
  p.wheel->reward1 = 0;
  p.claim->gameObject().SetActive(true);
  p.wheel->rewardLabel->text = "Earned Coins 1500";
  p.wheel->ClaimReward();
  EXPECT_EQ(store().GetInt("totalscore"), 1600);
  EXPECT_EQ(store().GetInt("totalgems"), 7);
  EXPECT_EQ(store().GetInt("CLICKABLE"), 0);
  EXPECT_EQ(store().GetString("HELLO"), "2026-03-14 09:30:00");
  EXPECT_EQ(p.wheel->rewardLabel->text, "");
  EXPECT_FALSE(p.claim->gameObject().activeSelf());
  EXPECT_EQ(p.wheel->reward, 1500);  // not cleared
  const auto banners = network.Banners();
  EXPECT_FALSE(banners[1].visible);
  EXPECT_FALSE(banners[2].visible);
  EXPECT_TRUE(banners[0].visible);
}

TEST_F(SpinningWheelTest, AClaimOnABalanceNearTheTopStopsAtTheTop) {
  WheelPanel p = BuildWheel();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Both payments pass the top: kMax - 499 + 500 is one over, and 2147483642 + 20 is 15 over.
  store().SetInt("totalscore", kMax - 499);
  store().SetInt("totalgems", 2147483642);
  p.wheel->reward = 500;
  p.wheel->reward1 = 20;
  p.wheel->ClaimReward();
  EXPECT_EQ(store().GetInt("totalscore"), kMax);
  EXPECT_EQ(store().GetInt("totalgems"), kMax);
}

TEST_F(SpinningWheelTest, TheLockCountsDownFromTheClaimAndOpensAtExactlyADay) {
  WheelPanel p = BuildWheel();
  store().SetString("HELLO", FormatClaimTime(kClaim));
  struct Case {
    std::int64_t elapsed;
    const char* label;
    bool interactable;
  };
  // The label takes the elapsed hours, minutes and seconds separately from 23, 59 and 59, so
  // 2:05:30 gives 21 : 54 : 29. Nothing is padded or carried: 90 seconds before the claim is -1
  // minute and -30 seconds, which gives 60 and 89.
  const Case cases[] = {
      {0, "23 : 59 : 59", false},
      {2 * 3600 + 5 * 60 + 30, "21 : 54 : 29", false},
      {24 * 3600 - 1, "0 : 0 : 0", false},
      {24 * 3600, "0 : 0 : 0", true},  // the label keeps its last text
      {3 * 24 * 3600, "0 : 0 : 0", true},
      {-3600, "24 : 59 : 59", false},  // clock set back before the claim: still locked
      {-90, "23 : 60 : 89", false},
  };
  // The order matters, because the cases share one wheel. The open cases expect the text left by
  // the case one second short of a day.
  for (const Case& c : cases) {
    now = After(c.elapsed);
    Step();
    EXPECT_EQ(p.wheel->timerLabel->text, c.label) << c.elapsed;
    EXPECT_EQ(p.spin->interactable, c.interactable) << c.elapsed;
  }
}

TEST_F(SpinningWheelTest, TheLockCountsCalendarDaysAcrossMonthsAndLeapDays) {
  WheelPanel p = BuildWheel();
  store().SetString("HELLO", "2028-02-28 23:00:00");
  now = {2028, 2, 29, 22, 59, 59};
  Step();
  EXPECT_EQ(p.wheel->timerLabel->text, "0 : 0 : 0");
  EXPECT_FALSE(p.spin->interactable);
  // 25 hours after the claim. A count that missed 29 February would see one hour and keep the
  // wheel locked.
  now = {2028, 3, 1, 0, 0, 0};
  Step();
  EXPECT_TRUE(p.spin->interactable);
}

TEST_F(SpinningWheelTest, AnUnreadableClaimTimeIsLoggedOnceAndCountsAsNoClaim) {
  WheelPanel p = BuildWheel();
  // Switched on by hand, so that the check below can tell an unreadable time from one that locks
  // the wheel.
  p.spin->interactable = true;
  store().SetString("HELLO", "3/14/2026 9:30:00 AM");  // a device culture's form
  Step(5);
  EXPECT_EQ(world.LogCount(
                "SpinningWheel: the stored claim time \"3/14/2026 9:30:00 AM\" under \"HELLO\" cannot be read; the "
                "wheel takes it as no claim"),
            1);
  EXPECT_TRUE(p.spin->interactable);
  EXPECT_EQ(p.wheel->timerLabel->text, "");
  p.wheel->ClaimReward();  // a claim writes the readable form over it
  Step();
  EXPECT_FALSE(p.spin->interactable);
  // The clock has not moved since this claim, so the countdown stands at its start.
  EXPECT_EQ(p.wheel->timerLabel->text, "23 : 59 : 59");
}

TEST_F(SpinningWheelTest, ASecondPressAfterTheLockOpensRestartsTheFullSpeedPhase) {
  WheelPanel p = BuildWheel();
  store().SetString("HELLO", FormatClaimTime(kClaim));
  now = After(25 * 3600);
  Step();
  p.wheel->SpinButton();
  // Just past the full-speed phase, so the second press lands while the wheel is slowing.
  StepSeconds(3.1);
  ASSERT_TRUE(p.wheel->stopSpin);
  EXPECT_TRUE(p.spin->interactable);  // the open lock enables it again every frame
  const float slowed = p.joint->motor().motorSpeed;
  p.wheel->SpinButton();
  EXPECT_TRUE(p.wheel->spin);
  EXPECT_TRUE(p.wheel->stopSpin);  // the slowing keeps running in the same frames
  const float restarted = p.joint->motor().motorSpeed;
  EXPECT_GE(restarted, 300.0f);
  Step();
  EXPECT_LT(p.joint->motor().motorSpeed, restarted);  // slowed already while the full-speed timer runs
  // A motor still turning shows that the second press came before the wheel had stopped.
  EXPECT_NE(slowed, 0.0f);
  ASSERT_TRUE(SpinToStop(p));
}

}  // namespace
}  // namespace test_support

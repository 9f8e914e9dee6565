/*
 * Runs a spin through three flags that Update hands on in turn: `spin` while the motor holds its
 * speed, `stopSpin` while it brakes, and `giveinaam` for the step that reads the resting angle
 * into `reward` and `reward1`. ClaimReward pays those two fields and stores the claim time.
 * TimeCheck, called first in each Update, reads that time back from the preferences store and sets
 * the spin button by it.
 */
#include "rewards/SpinningWheel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/prefs/PrefsStore.h"
#include "rewards/AdsController.h"
#include "rewards/ClaimTime.h"
#include "util/Balance.h"

namespace {
constexpr SpinningWheel::Sector kSectors[] = {
    {0, 45, 0, 70},    {45, 90, 500, 0},    {90, 135, 0, 20},  {135, 180, 1000, 0},
    {180, 225, 0, 50}, {225, 270, 1500, 0}, {270, 315, 0, 10}, {315, 360, 100, 0},
};
constexpr std::int64_t kLockSeconds = 24 * 60 * 60;
}  // namespace

const SpinningWheel::Sector* SpinningWheel::SectorFor(float angle) {
  const auto it = std::find_if(std::begin(kSectors), std::end(kSectors),
                               [angle](const Sector& s) { return angle > s.above && angle <= s.upTo; });
  return it == std::end(kSectors) ? nullptr : &*it;
}

void SpinningWheel::Awake() {
  auto& store = engine::Prefs();
  // PEHLIDAFA marks the first run as done, so a later Awake does not overwrite the CLICKABLE value
  // of 0 that a claim stores.
  if (store.GetInt("PEHLIDAFA", 0) != 1) {
    store.SetInt("CLICKABLE", 1);
    store.SetInt("PEHLIDAFA", 1);
  }
}

physics2d::WheelJoint2D* SpinningWheel::Joint() const {
  return pivotPoint ? pivotPoint->GetComponent<physics2d::WheelJoint2D>() : nullptr;
}

void SpinningWheel::SetSpinInteractable(bool interactable) {
  if (!spinButton) return;
  if (auto* button = spinButton->GetComponent<engine::Button>()) button->interactable = interactable;
}

void SpinningWheel::SpinPanelShowButton() {
  if (spinWheelPanel) spinWheelPanel->SetActive(true);
}

// The speed stays in `tempMotor` after the joint has it, because Update brakes by lowering that
// copy and setting it on the joint again.
void SpinningWheel::SpinButton() {
  spin = true;
  tempMotor.motorSpeed = static_cast<float>(engine::Random::Range(300, 500));
  tempMotor.maxMotorTorque = 1000.0f;
  physics2d::WheelJoint2D* joint = Joint();
  if (!joint) return;
  joint->SetMotor(tempMotor);
  SetSpinInteractable(false);
}

void SpinningWheel::TimeCheck() {
  auto& store = engine::Prefs();
  if (!store.HasKey("HELLO")) return;
  const std::string& stored = store.GetString("HELLO");
  const auto claimed = ParseClaimTime(stored);
  if (!claimed) {
    // TimeCheck runs every frame, so without this comparison the same text would fill the log; a
    // different unreadable text is logged anew.
    if (stored != unreadableClaim_) {
      engine::Debug::Log("SpinningWheel: the stored claim time \"" + stored +
                         "\" under \"HELLO\" cannot be read; the wheel takes it as no claim");
      unreadableClaim_ = stored;
    }
    return;
  }
  const std::int64_t elapsed = SecondsBetween(*claimed, engine::Clock::Now());
  // Counts down from 23 : 59 : 59. With 3661 seconds elapsed, h, m and s are all 1 and the label
  // reads 22 : 58 : 58.
  if (elapsed < kLockSeconds) {
    // Components of the elapsed time, truncated towards zero: a clock set back gives negative ones and the
    // label then reads above 23 and 59.
    const std::int64_t h = elapsed / 3600 % 24, m = elapsed / 60 % 60, s = elapsed % 60;
    if (timerLabel)
      timerLabel->text = std::to_string(23 - h) + " : " + std::to_string(59 - m) + " : " + std::to_string(59 - s);
    SetSpinInteractable(false);
  } else {
    SetSpinInteractable(true);
  }
}

void SpinningWheel::Update() {
  TimeCheck();
  const float dt = engine::Time::deltaTime();

  if (spin) {
    if (timer >= 0.0f) timer -= dt;
    // The timer is refilled here for the next spin, and braking begins in this same Update because
    // the stopSpin block follows.
    if (timer <= 0.0f) {
      timer = 3.0f;
      spin = false;
      stopSpin = true;
    }
  }

  if (stopSpin) {
    if (physics2d::WheelJoint2D* joint = Joint()) {
      if (joint->motor().motorSpeed != 0.0f) {
        const float step = dt * static_cast<float>(engine::Random::Range(20, 80));
        const float speed = tempMotor.motorSpeed;
        // Clamping at zero lets the speed land on exactly 0, which the test above waits for;
        // without it the speed could step back and forth across zero. At a frame time of 0.02 and
        // a draw of 50, a speed of 400 drops to 399.
        tempMotor.motorSpeed = speed > 0.0f ? std::max(0.0f, speed - step) : std::min(0.0f, speed + step);
        joint->SetMotor(tempMotor);
      } else {
        stopSpin = false;
        giveinaam = true;
      }
    }
  }

  if (giveinaam) {
    if (wheel) {
      if (const Sector* s = SectorFor(physics2d::LocalZAngle(*wheel))) {
        reward = s->coins;
        reward1 = s->gems;
        if (rewardLabel)
          rewardLabel->text =
              s->coins ? "Earned Coins " + std::to_string(s->coins) : "Earned Gems " + std::to_string(s->gems);
      }
      if (claimRewardButton) claimRewardButton->SetActive(true);
    }
    giveinaam = false;
  }
}

void SpinningWheel::ClaimReward() {
  auto& store = engine::Prefs();
  store.SetInt("totalscore", AddBalance(store.GetInt("totalscore"), reward));
  // Both balances are written on each claim; the kind that the sector does not pay has 0 added.
  store.SetInt("totalgems", AddBalance(store.GetInt("totalgems"), reward1));
  if (claimRewardButton) claimRewardButton->SetActive(false);
  store.SetInt("CLICKABLE", 0);
  store.SetString("HELLO", FormatClaimTime(engine::Clock::Now()));
  if (rewardLabel) rewardLabel->text.clear();
  if (AdsController* ads = AdsController::Instance()) {
    ads->_Rect_Bottom("hide");
    ads->_Banner_Bottom("hide");
  }
}

std::span<const engine::Operation> SpinningWheel::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&SpinningWheel::SpinPanelShowButton>("SpinPanelShowButton"),
      engine::Op<&SpinningWheel::SpinButton>("SpinButton"),
      engine::Op<&SpinningWheel::ClaimReward>("ClaimReward"),
      engine::Op<&SpinningWheel::TimeCheck>("TimeCheck"),
  };
  return ops;
}

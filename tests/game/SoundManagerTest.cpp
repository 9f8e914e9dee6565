// The sound and music switches: what activation keeps, what the buttons store, and how each frame
// turns the stored values into faces and mutes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/SharedState.h"
#include "support/WorldFixture.h"

namespace test_support {
namespace {

// The shared state is reset before and after each test, so no test sees what another left in it.
class SoundManagerScene : public WorldTest {
 protected:
  SoundManagerScene() { ResetSharedState(); }
  ~SoundManagerScene() override { ResetSharedState(); }

  // Six effect and two music sources, all muted, and all four faces shown, so that every change the
  // manager makes is visible.
  void BuildSound() {
    Build([&](engine::World& w) {
      auto& root = w.CreateObject("SoundManager");
      sound = &root.AddComponent<SoundManager>();
      auto source = [&](const std::string& name) {
        auto& s = w.CreateObject(name, &root).AddComponent<engine::AudioSource>();
        s.mute = true;
        return &s;
      };
      for (int i = 0; i < 6; ++i) sound->s1.push_back(source("effect" + std::to_string(i)));
      for (int i = 0; i < 2; ++i) sound->m1.push_back(source("music" + std::to_string(i)));
      // The faces hang under a panel of their own, outside the manager's object, so the manager
      // reaches them only through its four references.
      auto& panel = w.CreateObject("Settings");
      sound->SoundOnTick = &w.CreateObject("SoundOnTick", &panel);
      sound->SoundOfTick = &w.CreateObject("SoundOfTick", &panel);
      sound->MusicOnTick = &w.CreateObject("MusicOnTick", &panel);
      sound->MusicOfTick = &w.CreateObject("MusicOfTick", &panel);
    });
  }

  // Copies the mute flags in list order, so one comparison with All covers every source and a
  // failure prints which of them differ.
  static std::vector<bool> Mutes(const std::vector<engine::Ref<engine::AudioSource>>& list) {
    std::vector<bool> out;
    for (const auto& s : list) out.push_back(s->mute);
    return out;
  }
  static std::vector<bool> All(const std::vector<engine::Ref<engine::AudioSource>>& list, bool mute) {
    return std::vector<bool>(list.size(), mute);
  }

  SoundManager* sound = nullptr;
};

// One switch and the parts of the manager it drives, so both switches run through the same checks.
struct Switch {
  const char* key;
  const char* onOp;   // stores 0: muted
  const char* offOp;  // stores 1: audible
  std::vector<engine::Ref<engine::AudioSource>> SoundManager::*list;
  std::vector<engine::Ref<engine::AudioSource>> SoundManager::*otherList;
  engine::Ref<engine::GameObject> SoundManager::*onTick;
  engine::Ref<engine::GameObject> SoundManager::*ofTick;
};

// In each row the other switch's list stands beside its own, which lets a test check that pressing
// one button leaves the other sources alone.
const Switch kSwitches[] = {
    {"sound", "SoundON", "SoundOFF", &SoundManager::s1, &SoundManager::m1, &SoundManager::SoundOnTick,
     &SoundManager::SoundOfTick},
    {"music", "MusicON", "MusicOFF", &SoundManager::m1, &SoundManager::s1, &SoundManager::MusicOnTick,
     &SoundManager::MusicOfTick},
};

TEST_F(SoundManagerScene, AFreshStoreStartsWithBothSwitchesOn) {
  BuildSound();
  // The instance is already set before the first frame; the stored defaults are only checked after
  // it.
  EXPECT_EQ(SoundManager::Instance().get(), sound);
  Step();
  EXPECT_EQ(engine::Prefs().GetInt("sound"), 1);
  EXPECT_EQ(engine::Prefs().GetInt("music"), 1);
  // The stored value 1 hides the "On" face and shows the "Of" face, the reverse of what the names
  // suggest; 0 swaps them.
  EXPECT_FALSE(sound->SoundOnTick->activeSelf());
  EXPECT_TRUE(sound->SoundOfTick->activeSelf());
  EXPECT_FALSE(sound->MusicOnTick->activeSelf());
  EXPECT_TRUE(sound->MusicOfTick->activeSelf());
  EXPECT_EQ(Mutes(sound->s1), All(sound->s1, false));
  EXPECT_EQ(Mutes(sound->m1), All(sound->m1, false));
}

// The player's stored choice survives every activation (each scene load builds a new sound manager).
TEST_F(SoundManagerScene, ActivationKeepsTheStoredChoice) {
  // Stored before the scene is built, so activation finds both keys present. The two values
  // differ, so a mix-up of the switches would show, and a default of 1 written over the 0 would
  // fail the test.
  engine::Prefs().SetInt("sound", 0);
  engine::Prefs().SetInt("music", 1);
  BuildSound();
  Step();
  EXPECT_EQ(engine::Prefs().GetInt("sound"), 0);
  EXPECT_EQ(engine::Prefs().GetInt("music"), 1);
  EXPECT_TRUE(sound->SoundOnTick->activeSelf());
  EXPECT_FALSE(sound->SoundOfTick->activeSelf());
  EXPECT_EQ(Mutes(sound->s1), All(sound->s1, true));
  EXPECT_EQ(Mutes(sound->m1), All(sound->m1, false));
}

TEST_F(SoundManagerScene, ButtonsStoreTheSwitchAndTheNextFrameAppliesIt) {
  BuildSound();
  Step();
  // Each pass ends with its switch back at 1 and its sources audible, so the second pass can again
  // expect the other list to be unmuted.
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.key);
    auto& list = sound->*s.list;
    auto& other = sound->*s.otherList;
    auto& onTick = *(sound->*s.onTick);
    auto& ofTick = *(sound->*s.ofTick);

    // Operations are called by name, as the buttons do, so a name that no longer resolves fails
    // here and not in a later check.
    ASSERT_TRUE(sound->CallOperation(s.onOp));
    EXPECT_EQ(engine::Prefs().GetInt(s.key), 0);
    EXPECT_EQ(Mutes(list), All(list, false)) << "the button only stores";
    Step();
    EXPECT_EQ(Mutes(list), All(list, true));
    EXPECT_TRUE(onTick.activeSelf());
    EXPECT_FALSE(ofTick.activeSelf());
    EXPECT_EQ(Mutes(other), All(other, false)) << "the other switch is untouched";

    ASSERT_TRUE(sound->CallOperation(s.offOp));
    EXPECT_EQ(engine::Prefs().GetInt(s.key), 1);
    Step();
    EXPECT_EQ(Mutes(list), All(list, false));
    EXPECT_FALSE(onTick.activeSelf());
    EXPECT_TRUE(ofTick.activeSelf());
  }
}

TEST_F(SoundManagerScene, OtherStoredValuesMuteAndLeaveTheFaces) {
  BuildSound();
  Step();
  for (const Switch& s : kSwitches) {
    // Only 1 is audible, but the faces change only for exactly 0 or 1. One value above and one
    // below that range show that the mute does not depend on the sign.
    for (int value : {2, -1}) {
      SCOPED_TRACE(testing::Message() << s.key << " = " << value);
      auto& list = sound->*s.list;
      auto& onTick = *(sound->*s.onTick);
      auto& ofTick = *(sound->*s.ofTick);
      // Both faces shown at once is a state that neither 0 nor 1 produces, so if a frame touched
      // either face, the checks below would see it.
      onTick.SetActive(true);
      ofTick.SetActive(true);
      engine::Prefs().SetInt(s.key, value);
      Step(2);
      EXPECT_EQ(Mutes(list), All(list, true));
      EXPECT_TRUE(onTick.activeSelf());
      EXPECT_TRUE(ofTick.activeSelf());
      // Going back to 1 makes the sources audible again, so the next value has to mute them
      // itself.
      engine::Prefs().SetInt(s.key, 1);
      Step();
      EXPECT_EQ(Mutes(list), All(list, false));
    }
  }
}

TEST_F(SoundManagerScene, SwitchedOffSourcesStaySilentWhileOthersPlayThemAndRaiseTheirVolume) {
  BuildSound();
  Step();
  ASSERT_TRUE(sound->CallOperation("SoundON"));
  ASSERT_TRUE(sound->CallOperation("MusicON"));
  // Three rounds, because other code raises the volume and starts the sources again and again; the
  // mute has to hold each time and not just on the frame after the button.
  for (int frame = 0; frame < 3; ++frame) {
    sound->m1[0]->volume = 1.0f;  // the menu upkeep
    sound->m1[0]->Play();
    sound->s1[5]->Play();  // horn
    sound->s1[0]->Play();  // engine
    Step();
    EXPECT_TRUE(sound->m1[0]->mute);
    EXPECT_TRUE(sound->s1[5]->mute);
    EXPECT_TRUE(sound->s1[0]->mute);
    EXPECT_EQ(sound->m1[0]->volume, 1.0f) << "muting leaves the volume alone";
  }
}

TEST_F(SoundManagerScene, ApplyingReadsAMissingSwitchAsOn) {
  BuildSound();  // not started yet: neither key has been written
  // Without this check a stored 1 could unmute the sources and the test would pass without reading
  // a missing key at all.
  ASSERT_FALSE(engine::Prefs().HasKey("sound"));
  // Applies the stored values directly, with no frame in between. The sources were built muted, so
  // finding them audible shows that the missing keys were read as on.
  ASSERT_TRUE(sound->CallOperation("SoundOnOff"));
  ASSERT_TRUE(sound->CallOperation("MusicOnOff"));
  EXPECT_EQ(Mutes(sound->s1), All(sound->s1, false));
  EXPECT_EQ(Mutes(sound->m1), All(sound->m1, false));
}

}  // namespace
}  // namespace test_support

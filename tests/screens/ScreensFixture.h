// The screens with the real splash and menu scenes and the persistent canvas, a small gameplay scene with
// a level bootstrap (a layout for every level row, as many boxes in each as the trains use, the HUD
// canvas), a recording advert controller and the recording host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "rewards/AdvertCalls.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace test_support {

// Keeps the advert calls as their labels: "banner show", "banner hide", "interstitial", "video interstitial".
class RecordingAdverts : public AdvertCalls {
 public:
  void _Rect_Bottom(const std::string& s) override { calls.push_back("banner " + s); }
  void ShowInterstitial() override { calls.push_back("interstitial"); }
  void ShowVideoOrInterstitial() override { calls.push_back("video interstitial"); }
  std::vector<std::string> calls;
};

class ScreensTest : public WorldTest {
 protected:
  static constexpr const char* kStoreAddress = "https://store.test/details?id=";

  ScreensTest();
  ~ScreensTest() override;

  // Starts in the menu scene (or `scene`) and runs its first frame.
  void Launch(int scene = kMenuScene);
  GUIManager& gui() const;
  MainStates state() const { return GameManager::Instance()->mainstate; }
  void SetState(MainStates s) const { GameManager::Instance()->mainstate = s; }

  // The active object of that name; fails the test when there is none.
  engine::GameObject& Widget(const std::string& name) const;
  // Presses and releases the widget, then runs a frame.
  void Click(const std::string& name);
  void PressBack();

  // The panels of the panel list, the overlays, the messages and the loading screen that show, in the
  // canvas's order.
  std::vector<std::string> Showing() const;
  std::vector<std::string> TakeAdverts();
  bool LayoutActive(const std::string& name) const;

  RecordingAdverts adverts;
  engine::GameObject* advertOwner = nullptr;
};

}  // namespace test_support

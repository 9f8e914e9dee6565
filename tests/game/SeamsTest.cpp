// The seams other subsystems reach through: the host's address check and the registered advert calls.
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/host/Host.h"
#include "progress/SharedState.h"
#include "rewards/AdvertCalls.h"

namespace {

TEST(Host, OnlyWebAddressesWithAHostPass) {
  struct Case {
    const char* address;
    bool ok;
  };
  for (const Case c : {Case{"https://example.org/a?id=1", true}, Case{"http://x", true}, Case{"https://", false},
                       Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                       Case{"HTTPS://example.org", false}, Case{" https://example.org", false},
                       Case{"https:///path", false}}) {
    EXPECT_EQ(host::IsWebAddress(c.address), c.ok) << c.address;
  }
}

struct CountingAdverts : AdvertCalls {
  int calls = 0;
  void _Rect_Bottom(const std::string&) override { ++calls; }
  void ShowInterstitial() override { ++calls; }
  void ShowVideoOrInterstitial() override { ++calls; }
};

TEST(AdvertCallsSeam, TheRegisteredControllerGoesWithItsOwner) {
  ResetSharedState();
  engine::World world;
  CountingAdverts adverts;
  EXPECT_EQ(AdvertCalls::Current(), nullptr);
  engine::GameObject& owner = world.CreateObject("ads");
  AdvertCalls::Register(owner, adverts);
  EXPECT_EQ(AdvertCalls::Current(), &adverts);
  // The owner's end has to clear the registration, since the controller is a local here and a
  // pointer kept past the test would dangle. The zero-length frame lets the destruction go through
  // without advancing game time.
  world.Destroy(owner);
  world.Frame(0.0f);
  EXPECT_EQ(AdvertCalls::Current(), nullptr);
  ResetSharedState();
}

}  // namespace

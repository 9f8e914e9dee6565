// The quit question and the buttons that lead out of the game: store and web pages, rating, sharing.
// None of them changes the game state or a panel.
#include "platform/host/Host.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameConfig.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}

// The store page of the installed build's own identifier, so a build under another id rates that build.
std::string StoreLink() { return GameConfig::Current().storeDetailsAddress + engine::Application::identifier(); }
}  // namespace

void GUIManager::forQuit() {
  SetState(MainStates::QUIT);
  BannerShow();
  VideoInterstitial();
}

void GUIManager::Quit() { engine::Application::Quit(); }

void GUIManager::OnNoQuit() {
  SetState(MainStates::MENU);
  BannerHide();
}

void GUIManager::OnMoreApps() { host::Current().OpenUrl(GameConfig::Current().developerPageAddress); }

void GUIManager::OnLikeUs() { host::Current().OpenUrl(GameConfig::Current().socialPageAddress); }

void GUIManager::_OKMore() { host::Current().OpenUrl(GameConfig::Current().developerPageByNameAddress); }

void GUIManager::_OKRate() {
  host::Current().OpenUrl(StoreLink());
  engine::Prefs().SetInt("RatePanel", 0);
}

void GUIManager::_OKShare() { host::Current().Share(std::string() + engine::Application::productName(), StoreLink()); }

void GUIManager::_z_Privacylink() { host::Current().OpenUrl(GameConfig::Current().privacyPageAddress); }

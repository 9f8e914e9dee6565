/*
 * Loads and shows the game's adverts: banners, interstitials and rewarded videos, drawn from an ad
 * network and a separate video service. Awake claims the shared instance, wires handlers and
 * starts the first loads; Start puts up the banners; from then on the claimed instance's Update
 * drives both services. Their events come back through Bound to the Handle methods, which log them
 * and, for interstitials, arrange the next load. Both rewarded paths end in RewardedVideoEnded,
 * which runs the callback stored by AfterRewardedVideo, so that has to be set before the video
 * ends.
 */
#include "rewards/AdsController.h"

#include <algorithm>
#include <charconv>

#include "platform/ads/AdServices.h"
#include "platform/engine/FloatText.h"
#include "platform/host/Host.h"
#include "platform/prefs/PrefsStore.h"

namespace {
constexpr ads::AdSize kHalfRectangleSize{250, 250};  // not one of the network's own sizes

// Handlers hold the controller through a Ref: the shared rewarded video and the services outlive it.
template <auto Member, class... Args>
auto Bound(AdsController& self) {
  // Args become the handler's parameters, so they must be spelled out for an event that passes
  // values, as with const std::string& for a failed load. Once the controller is gone the Ref
  // yields null and the event is dropped.
  return [ref = engine::Ref<AdsController>(self)](Args... args) {
    if (AdsController* c = ref.get()) (c->*Member)(args...);
  };
}

// Either view may be null, and any word other than exactly "show" or "hide" changes nothing.
void ShowOrHide(const std::string& s, ads::BannerView* first, ads::BannerView* second) {
  if (s == "show") {
    if (first) first->Show();
    if (second) second->Show();
  }
  if (s == "hide") {
    if (first) first->Hide();
    if (second) second->Hide();
  }
}

const char* VideoResultLine(ads::ShowResult result) {
  switch (result) {
    case ads::ShowResult::Failed:
      return "VEXA The ad Video failed to be shown.";
    case ads::ShowResult::Skipped:
      return "VEXA The ad Video was skipped before reaching the end.";
    case ads::ShowResult::Finished:
      return "VEXA The ad Video was successfully shown.";
  }
  // Reached only by a value outside the three cases; the callers log nothing for null.
  return nullptr;
}
}  // namespace

// Looks for a controller in the scene only while none is known, and returns null if there is none,
// so callers must check.
AdsController* AdsController::Instance() {
  if (!_instance) {
    if (AdsController* found = engine::FindObjectOfType<AdsController>()) {
      _instance = found;
      engine::DontDestroyOnLoad(found->gameObject());
    }
  }
  return _instance.get();
}

void AdsController::Awake() {
  // Only the first controller claims the instance and registers for advert calls; the steps after
  // this block run for each copy that wakes.
  if (!_instance) {
    _instance = this;
    engine::DontDestroyOnLoad(gameObject());
    AdvertCalls::Register(gameObject(), *this);
  }
  gameObject().SetActive(true);
  // Clears the mark that ShowRewardedVideo sets, so each start begins with no rewarded video
  // shown.
  engine::Prefs().SetInt("RewardedVideo", 0);
  RequestInterstitial();
  ads::Videos().Initialize(Ids.videoServiceGameId, TestIds);
  const std::string& appId = TestIds ? Ids.testAppId : Ids.appId;
  ads::AdNetwork& network = ads::Network();
  network.SetPauseOnBackground(true);
  network.Initialize(appId);

  rewardBasedVideo = &network.RewardBasedVideo();
  // The rewarded video belongs to the network and is shared, so only its handlers are set here.
  // They go in before the request below, so that its outcome finds them in place.
  ads::RewardedEvents& e = rewardBasedVideo->events;
  e.loaded = Bound<&AdsController::HandleRewardBasedVideoLoaded>(*this);
  e.failedToLoad = Bound<&AdsController::HandleRewardBasedVideoFailedToLoad, const std::string&>(*this);
  e.opening = Bound<&AdsController::HandleRewardBasedVideoOpened>(*this);
  e.started = Bound<&AdsController::HandleRewardBasedVideoStarted>(*this);
  e.rewarded = Bound<&AdsController::HandleRewardBasedVideoRewarded, const std::string&, double>(*this);
  e.closed = Bound<&AdsController::HandleRewardBasedVideoClosed>(*this);
  e.leavingApplication = Bound<&AdsController::HandleRewardBasedVideoLeftApplication>(*this);
  RequestRewardBasedVideo();

  // By then the request made above may have loaded; OneSecondRequest starts another only if it has
  // not.
  Invoke("OneSecondRequest", 1.0f);
}

void AdsController::Start() {
  // Only the controller of the first scene, started with the application, puts up banners.
  if (engine::Time::realtimeSinceStartup() > 1.0) return;
  engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
  BannerTop();
  BannerBottom();
  RectangleBottom();
  RectangleBottomHalf();
  // Shares the bottom left corner with the full rectangle, so it waits hidden until
  // _Rect_Bottom_Half is called with "show".
  rectanglebottomHalf->Hide();
}

void AdsController::Update() {
  // A second copy would pass the same frame's time to the services again.
  if (_instance.get() != this) return;  // one pump, however many copies
  const double dt = engine::Time::unscaledDeltaTime();
  ads::Network().Update(dt);
  ads::Videos().Update(dt);
}

void AdsController::OnDestroy() {
  // The views go with the controller; their handlers would find it gone anyway.
  bannertop.reset();
  bannerbottom.reset();
  rectanglebottom.reset();
  rectanglebottomHalf.reset();
  interstitial.reset();
}

const std::string& AdsController::BannerUnit() const { return TestIds ? Ids.testBannerUnit : Ids.bannerUnit; }
// In test mode rectangles use the banner test unit too; only the size passed to MakeBanner tells
// them apart.
const std::string& AdsController::RectangleUnit() const { return TestIds ? Ids.testBannerUnit : Ids.rectangleUnit; }

// Fills whichever member is passed as field. An earlier view is destroyed before its replacement
// is created, and the handlers are attached before LoadAd so that no event of the load is missed.
// All the banners share one set of handlers, so the log does not tell which of them an event came
// from.
void AdsController::MakeBanner(std::unique_ptr<ads::BannerView>& field, const std::string& unit, ads::AdSize size,
                               ads::AdPosition position) {
  if (field) field->Destroy();
  field = ads::Network().CreateBanner(unit, size, position);
  ads::AdEvents& e = field->events;
  e.loaded = Bound<&AdsController::HandleAdLoaded>(*this);
  e.failedToLoad = Bound<&AdsController::HandleAdFailedToLoad, const std::string&>(*this);
  e.opening = Bound<&AdsController::HandleAdOpened>(*this);
  e.closed = Bound<&AdsController::HandleAdClosed>(*this);
  e.leavingApplication = Bound<&AdsController::HandleAdLeftApplication>(*this);
  field->LoadAd(CreateAdRequest());
}

void AdsController::BannerTop() { MakeBanner(bannertop, BannerUnit(), ads::kBannerSize, ads::AdPosition::Top); }
void AdsController::BannerBottom() {
  MakeBanner(bannerbottom, BannerUnit(), ads::kBannerSize, ads::AdPosition::BottomRight);
}
void AdsController::RectangleBottom() {
  MakeBanner(rectanglebottom, RectangleUnit(), ads::kMediumRectangleSize, ads::AdPosition::BottomLeft);
}
void AdsController::RectangleBottomHalf() {
  MakeBanner(rectanglebottomHalf, RectangleUnit(), kHalfRectangleSize, ads::AdPosition::BottomLeft);
}

// Also switches the bottom right banner, so hiding the rectangle takes that banner away with it.
// _Rect_Bottom_Half does the same.
void AdsController::_Rect_Bottom(const std::string& s) { ShowOrHide(s, rectanglebottom.get(), bannerbottom.get()); }
void AdsController::_Rect_Bottom_Half(const std::string& s) {
  ShowOrHide(s, rectanglebottomHalf.get(), bannerbottom.get());
}
void AdsController::_Banner_Bottom(const std::string& s) { ShowOrHide(s, bannerbottom.get(), nullptr); }
void AdsController::_Banner_Top(const std::string& s) { ShowOrHide(s, bannertop.get(), nullptr); }

// One request serves every kind of advert here, so a change to its targeting affects banners,
// interstitials and rewarded videos alike.
ads::AdRequest AdsController::CreateAdRequest() const {
  return ads::AdRequestBuilder()
      .AddTestDevice(ads::kSimulatorDevice)
      .AddTestDevice(Ids.testDeviceId)
      .AddKeyword("game")
      .SetGender(ads::Gender::Male)
      .SetBirthday({1985, 1, 1})
      .TagForChildDirectedTreatment(false)
      .AddExtra("color_bg", "9B30FF")
      .Build();
}

// Drops the current interstitial, loaded or not, and starts loading a new one. Callers that want
// to keep a loaded one must check IsLoaded first, as OneSecondRequest and ShowInterstitial do.
void AdsController::RequestInterstitial() {
  CancelInvoke("RetryInterstitial");  // this request stands in for a pending retry
  if (interstitial) interstitial->Destroy();
  interstitial = ads::Network().CreateInterstitial(TestIds ? Ids.testInterstitialUnit : Ids.interstitialUnit);
  ads::AdEvents& e = interstitial->events;
  e.loaded = Bound<&AdsController::HandleInterstitialLoaded>(*this);
  e.failedToLoad = Bound<&AdsController::HandleInterstitialFailedToLoad, const std::string&>(*this);
  e.opening = Bound<&AdsController::HandleInterstitialOpened>(*this);
  e.closed = Bound<&AdsController::HandleInterstitialClosed>(*this);
  e.leavingApplication = Bound<&AdsController::HandleInterstitialLeftApplication>(*this);
  interstitial->LoadAd(CreateAdRequest());
}

// Has a name of its own so that CancelInvoke can withdraw a waiting retry without touching the
// OneSecondRequest set up in Awake.
void AdsController::RetryInterstitial() { RequestInterstitial(); }

void AdsController::OneSecondRequest() {
  if (!interstitial || !interstitial->IsLoaded()) RequestInterstitial();
}

void AdsController::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
  } else {
    // Nothing appears this time: the new load only serves a later call.
    RequestInterstitial();
  }
}

void AdsController::ShowVideoOrInterstitial() {
  ads::VideoService& videos = ads::Videos();
  // The video service goes first; the interstitial is the fallback, and if that is not loaded
  // either, this call only starts a load.
  if (videos.IsReady("video")) {
    videos.Show("video", Bound<&AdsController::HandleVideoResult, ads::ShowResult>(*this));
  } else {
    ShowInterstitial();
  }
}

void AdsController::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(CreateAdRequest(), Ids.rewardedVideoUnit);
}

// Tries the video service first, then the network's own rewarded video. With neither ready the
// player gets a message and the early return leaves the "RewardedVideo" mark as it was.
void AdsController::ShowRewardedVideo() {
  ads::VideoService& videos = ads::Videos();
  if (videos.IsReady("rewardedVideo")) {
    videos.Show("rewardedVideo", Bound<&AdsController::HandleRewardedVideoResult, ads::ShowResult>(*this));
  } else if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) {
    host::Current().ShowLongToast("Sorry! Please check your internet connection");
    return;
  } else {
    rewardBasedVideo->Show();
  }
  // Set once a video has been asked for, whichever service shows it; the result is reported
  // separately to the handlers.
  engine::Prefs().SetInt("RewardedVideo", 1);
}

// Uses the network's video alone and, unlike ShowRewardedVideo, neither sets the mark nor shows a
// message; when nothing is loaded it starts a load.
void AdsController::ShowRewardBasedVideo() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
  } else {
    RequestRewardBasedVideo();
  }
}

void AdsController::HandleAdLoaded() { engine::Debug::Log("HandleAdLoaded event received"); }
void AdsController::HandleAdFailedToLoad(const std::string& message) {
  engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
}
void AdsController::HandleAdOpened() { engine::Debug::Log("HandleAdOpened event received"); }
void AdsController::HandleAdClosed() { engine::Debug::Log("HandleAdClosed event received"); }
void AdsController::HandleAdLeftApplication() { engine::Debug::Log("HandleAdLeftApplication event received"); }

void AdsController::HandleInterstitialLoaded() {
  // A success ends the run of failures, so the next one again waits only the first delay.
  retryDelay_ = kFirstRetrySeconds;
  engine::Debug::Log("HandleInterstitialLoaded event received");
}

void AdsController::HandleInterstitialFailedToLoad(const std::string& message) {
  // Offline every load fails at once: retrying straight away would request one every frame.
  engine::Debug::Log("HandleInterstitialFailedToLoad event received with message: " + message);
  // Waits the current delay and only then doubles it: the waits run kFirstRetrySeconds, twice
  // that, four times that, up to kLastRetrySeconds.
  Invoke("RetryInterstitial", retryDelay_);
  retryDelay_ = std::min(retryDelay_ * 2.0f, kLastRetrySeconds);
}

void AdsController::HandleInterstitialOpened() { engine::Debug::Log("HandleInterstitialOpened event received"); }
void AdsController::HandleInterstitialClosed() {
  engine::Debug::Log("HandleInterstitialClosed event received");
  // The interstitial just shown is spent, so the next begins loading now to be ready for a later
  // call.
  RequestInterstitial();
}
void AdsController::HandleInterstitialLeftApplication() {
  engine::Debug::Log("HandleInterstitialLeftApplication event received");
}

void AdsController::HandleVideoResult(ads::ShowResult result) {
  if (const char* line = VideoResultLine(result)) engine::Debug::Log(line);
}
void AdsController::HandleRewardedVideoResult(ads::ShowResult result) {
  if (const char* line = VideoResultLine(result)) engine::Debug::Log(line);
  // Runs for a failed or skipped video as well as a finished one, so the stored callback learns
  // that the video is over, not how it went.
  RewardedVideoEnded();
}

// Holds one callback: a second call before the video ends replaces the first, and an empty
// function clears it.
void AdsController::AfterRewardedVideo(std::function<void()> then) { afterRewarded_ = std::move(then); }

void AdsController::RewardedVideoEnded() {
  // Taken out of the member before it is called, so it runs once, and a callback that stores a new
  // one through AfterRewardedVideo does not have it wiped. The explicit null is needed because a
  // moved-from std::function may still hold something.
  auto then = std::move(afterRewarded_);
  afterRewarded_ = nullptr;
  if (then) then();
}

void AdsController::HandleRewardBasedVideoLoaded() {
  engine::Debug::Log("HandleRewardBasedVideoLoaded event received");
}
void AdsController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void AdsController::HandleRewardBasedVideoOpened() {
  engine::Debug::Log("HandleRewardBasedVideoOpened event received");
}
void AdsController::HandleRewardBasedVideoStarted() {
  engine::Debug::Log("HandleRewardBasedVideoStarted event received");
}
// Only logs the reward; the stored callback waits for the closed event.
void AdsController::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
  engine::Debug::Log("HandleRewardBasedVideoRewarded event received for " + engine::FormatShortest(amount) + " " +
                     type);
}
void AdsController::HandleRewardBasedVideoClosed() {
  engine::Debug::Log("HandleRewardBasedVideoClosed event received");
  // Closing ends the video whether or not a reward event came before it.
  RewardedVideoEnded();
}
void AdsController::HandleRewardBasedVideoLeftApplication() {
  engine::Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

std::span<const engine::Operation> AdsController::Operations() const {
  // Static, so the returned span stays valid after the call. RetryInterstitial and
  // OneSecondRequest are also named by string in the Invoke calls, so a rename has to change both
  // places.
  static constexpr engine::Operation ops[] = {
      engine::Op<&AdsController::ShowInterstitial>("ShowInterstitial"),
      engine::Op<&AdsController::ShowVideoOrInterstitial>("ShowVideoOrInterstitial"),
      engine::Op<&AdsController::RequestInterstitial>("RequestInterstitial"),
      engine::Op<&AdsController::OneSecondRequest>("OneSecondRequest"),
      engine::Op<&AdsController::RetryInterstitial>("RetryInterstitial"),
      engine::Op<&AdsController::RequestRewardBasedVideo>("RequestRewardBasedVideo"),
      engine::Op<&AdsController::ShowRewardedVideo>("ShowRewardedVideo"),
      engine::Op<&AdsController::ShowRewardBasedVideo>("ShowRewardBasedVideo"),
  };
  return ops;
}

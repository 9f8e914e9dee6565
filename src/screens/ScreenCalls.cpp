/*
 * Turns the screens' requests into calls on game objects, the advert controller, the finish camera
 * and the sound manager. Show and Hide both go through SetShown, which alone changes an object's
 * active flag here. Controllers and the tagged camera are looked up on each call, so no reference
 * is held between calls.
 */
#include "screens/ScreenCalls.h"

#include "audio/SoundManager.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "rewards/AdvertCalls.h"
#include "progress/SoundSlots.h"

namespace screens {

void Show(const engine::Ref<engine::GameObject>& object) { SetShown(object, true); }
void Hide(const engine::Ref<engine::GameObject>& object) { SetShown(object, false); }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  // The comparison lets callers repeat this every frame without a SetActive call when nothing
  // changes.
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

bool Showing(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
  if (!object) return;
  if (auto* button = object->GetComponent<engine::Button>()) button->interactable = interactable;
}

bool Interactable(const engine::Ref<engine::GameObject>& object) {
  // A missing object and an object without a Button both come out as false.
  auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  return button && button->interactable;
}

void BannerShow() {
  if (auto* ads = AdvertCalls::Current()) ads->_Rect_Bottom("show");
}
void BannerHide() {
  if (auto* ads = AdvertCalls::Current()) ads->_Rect_Bottom("hide");
}
void Interstitial() {
  if (auto* ads = AdvertCalls::Current()) ads->ShowInterstitial();
}
void VideoInterstitial() {
  if (auto* ads = AdvertCalls::Current()) ads->ShowVideoOrInterstitial();
}

bool SetFinishCamera(bool enabled) {
  auto* finish = engine::FindWithTag("Finish");
  auto* camera = finish ? finish->GetComponent<engine::Camera>() : nullptr;
  if (!camera) return false;
  camera->SetEnabled(enabled);
  return true;
}

void PlayEffect(int slot) {
  auto sound = SoundManager::Instance();
  // Precondition: slot is 0 or more. A slot past the end of the list, or an empty one, plays
  // nothing.
  if (!sound || static_cast<int>(sound->s1.size()) <= slot || !sound->s1[static_cast<std::size_t>(slot)]) return;
  sound->s1[static_cast<std::size_t>(slot)]->Play();
}

void SetMenuMusic(float volume) {
  auto sound = SoundManager::Instance();
  constexpr auto kMusic = static_cast<std::size_t>(sound_slots::kMenuMusic);
  if (!sound || sound->m1.size() <= kMusic || !sound->m1[kMusic]) return;
  sound->m1[kMusic]->volume = volume;
}

}  // namespace screens

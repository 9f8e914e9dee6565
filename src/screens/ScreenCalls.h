// Small calls the screen components share: showing and hiding optional references, button state, the
// advert labels, the "Finish" camera and the sound manager's slots. A missing reference is skipped, so a
// template that leaves one empty loses that one step, not the frame.
#pragma once

#include "platform/engine/Services.h"

namespace screens {

void Show(const engine::Ref<engine::GameObject>& object);
void Hide(const engine::Ref<engine::GameObject>& object);
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
bool Showing(const engine::Ref<engine::GameObject>& object);  // its own flag; false for a missing reference
// The Button on `object`, when there is one.
void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable);
bool Interactable(const engine::Ref<engine::GameObject>& object);

// The advert labels; with no advert controller registered they go nowhere.
void BannerShow();
void BannerHide();
void Interstitial();
void VideoInterstitial();

// The camera component of the object tagged "Finish"; false when there is none.
bool SetFinishCamera(bool enabled);
// Effect slot `slot` of the sound manager's s1, played from the start.
void PlayEffect(int slot);
// Volume of the menu music, element 0 of m1.
void SetMenuMusic(float volume);

}  // namespace screens

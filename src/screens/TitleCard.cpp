/*
 * Records the starting alpha of the images and texts under the card, then scales those values as
 * the card ages. Start has to run first, since SetAlpha walks the lists it fills.
 */
#include "screens/TitleCard.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

void TitleCard::Start() {
  elapsed_ = 0.0f;
  if (!card) return;
  for (engine::Image* i : card->GetComponentsInChildren<engine::Image>(true)) {
    images_.emplace_back(i);
    imageAlpha_.push_back(i->color.a);
  }
  for (engine::Text* t : card->GetComponentsInChildren<engine::Text>(true)) {
    texts_.emplace_back(t);
    textAlpha_.push_back(t->color.a);
  }
}

void TitleCard::Update() {
  if (!card || !card->activeSelf()) return;
  elapsed_ += engine::Time::deltaTime();
  const auto gui = GUIManager::Instance();
  if (elapsed_ >= seconds + fade || (gui && gui->pause)) {
    screens::Hide(card);
    return;
  }
  // With the defaults, 4.3 s gives 1 - 0.3 / 0.6, an alpha of 0.5.
  SetAlpha(elapsed_ <= seconds ? 1.0f : 1.0f - (elapsed_ - seconds) / std::max(fade, 1e-3f));
}

void TitleCard::SetAlpha(float alpha) {
  // Scaling the recorded alpha rather than the current one keeps the fade from compounding: 0.8 at
  // half fade is 0.4.
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i]) images_[i]->color.a = imageAlpha_[i] * alpha;
  for (std::size_t i = 0; i < texts_.size(); ++i)
    if (texts_[i]) texts_[i]->color.a = textAlpha_[i] * alpha;
}

// TitleCard: the card at the start of a level that names it (the labels are a LevelTitle's), shown for
// `seconds` of game time while the departure plays, then faded out over `fade`. A panel over the level
// (pause, game over) puts it away at once.
#pragma once

#include <vector>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class TitleCard : public engine::Component {
 public:
  engine::Ref<engine::GameObject> card;
  float seconds = 4.0f;
  float fade = 0.6f;

  void Start() override;
  void Update() override;

 private:
  void SetAlpha(float alpha);

  float elapsed_ = 0.0f;
  std::vector<engine::Ref<engine::Image>> images_;
  std::vector<engine::Ref<engine::Text>> texts_;
  std::vector<float> imageAlpha_, textAlpha_;
};

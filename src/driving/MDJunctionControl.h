// MDJunctionControl: junction metadata on a track control point. A follower that reaches the point while
// `UseJunction` is set continues on the connected branch. The lever slider throws it; the trigger around
// the junction lets the lever act while the train is there and resets it when the train's end has passed.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/UI.h"
#include "platform/engine/Services.h"

class MDJunctionControl : public engine::Component {
 public:
  bool UseJunction = false;
  engine::Ref<engine::Slider> sliderturn;

  // End of the player's drag on the lever: the lever springs back to 1 and the junction is thrown.
  void DragExit();

  void OnTriggerStay(engine::Collider& other) override;
  std::span<const engine::Operation> Operations() const override;
};

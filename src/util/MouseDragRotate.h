// MouseDragRotate: while a drag that began on the object goes on, turns the object in place about the
// world downward axis by the horizontal pointer axis ("Mouse X") x `rotationSpeed` degrees a frame.
#pragma once

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class MouseDragRotate : public engine::Component {
 public:
  void OnDrag(engine::PointerEvent& event) override;

 private:
  float rotationSpeed = 0.3f;
};

/*
 * Applies one small turn per drag event.
 */
#include "util/MouseDragRotate.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Input.h"

void MouseDragRotate::OnDrag(engine::PointerEvent&) {
  const float degrees = engine::Input::GetAxis("Mouse X") * rotationSpeed;
  // Multiplying from the left keeps the axis the world's, however the object is tilted; an axis
  // value of 10 turns it 3 degrees.
  transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, -1, 0)) * transform().rotation());
}

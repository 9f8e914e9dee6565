// instatiatatecanvas: makes the persistent canvas (the screen controller and every panel) once per
// launch. A later start of its scene finds the canvas kept from the first and removes itself instead, so
// there is never a second screen controller.
#pragma once

#include <string>

#include "platform/engine/Services.h"

class instatiatatecanvas : public engine::Component {
 public:
  std::string canvas = "Canvas";  // the canvas template; its copy is named "Canvas(Clone)"

  void Awake() override;
};

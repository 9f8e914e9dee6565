// cancelloading: the menu scene's return handler. After a completed level it puts the state back to the
// main menu when the level's main-menu button brought the player here, and clears the completed flag.
#pragma once

#include "platform/engine/Services.h"

class cancelloading : public engine::Component {
 public:
  void Start() override;
};

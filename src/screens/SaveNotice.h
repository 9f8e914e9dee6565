// SaveNotice: puts up `notice` while the store's last save failed (a full disk, a read-only folder), so
// the player knows the progress on screen is not yet on disk; the store keeps retrying, and the notice
// goes once a save lands.
#pragma once

#include "platform/engine/Services.h"

class SaveNotice : public engine::Component {
 public:
  engine::Ref<engine::GameObject> notice;

  void LateUpdate() override;
};

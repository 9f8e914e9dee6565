// DT_06: a spike trap. Anything entering its volume, whatever its tag, plays "spikes" on the object
// tagged "spikes" (the clip's own loop setting holds).
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"

class DT_06 : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

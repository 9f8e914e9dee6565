// Triggercheck: a marker the levels carry. It has no behaviour, so it takes part in no phase of the frame.
#pragma once

#include "platform/engine/Services.h"

class Triggercheck : public engine::Component {};

// The per-frame step the hint zones share: while the countdown runs the hint shows; at 0 it hides and the
// countdown goes back to idle.
#pragma once

#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"

void StepHint(const engine::Component& owner, float& timeDelay, float length, float idle,
              const engine::Ref<engine::GameObject>& hint, const char* hintField);

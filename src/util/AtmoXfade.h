// AtmoXfade: a tunnel's atmosphere. While a body whose collider has the physics material "Player" is in
// the volume, the sky tint, the main light's colour and intensity and the fog fade towards their dark
// values; when it leaves they fade back towards the bright ones. A fade blends from the current values
// with a parameter that rises from 0 to 1 over `fadeTime`, so it starts slowly and speeds up; a fade the
// other way ends it at its next step.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/engine/Services.h"

enum class FadeState { FadeDark = 0, FadeBright = 1 };

class AtmoXfade : public engine::Component {
 public:
  static constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

  engine::MaterialRef skyMat;  // its "_Tint" is faded
  glm::vec4 skyBright = kGrey;
  glm::vec4 skyDark = kBlack;
  engine::Ref<engine::Light> dirLight;
  glm::vec4 lightBright = kGrey;
  glm::vec4 lightDark = kBlack;
  float minLightIntensity = 0.2f;
  float maxLightIntensity = 0.85f;
  bool useRenderFog = true;
  glm::vec4 fogBright = kGrey;
  glm::vec4 fogDark = kBlack;
  float minFog = 0.004f;  // density when bright
  float maxFog = 0.02f;   // density when dark
  FadeState fadeState = FadeState::FadeBright;
  float fadeTime = 80.0f;  // seconds

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Routine Fade(FadeState towards);
  float curIntensity = 0.0f;
};

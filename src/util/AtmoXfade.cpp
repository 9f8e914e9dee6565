/*
 * Fades sky tint, light and fog between a bright and a dark set. Awake applies the bright colours,
 * and the trigger handlers record the wanted direction in fadeState and start a Fade coroutine.
 * Each Fade steps once a frame for as long as fadeState still names its direction.
 */
#include "util/AtmoXfade.h"

#include <algorithm>
#include <glm/common.hpp>

#include "util/SceneRefs.h"

namespace {
constexpr const char* kTint = "_Tint";

glm::vec4 Blend(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float SmoothStep(float from, float to, float t) {
  const float u = std::clamp(t, 0.0f, 1.0f);
  return from + (to - from) * (3.0f * u * u - 2.0f * u * u * u);
}

// Tests the collider's physics material, not its tag as the trackside triggers do.
bool IsPlayer(const engine::Collider& other) { return other.material == "Player"; }
}  // namespace

void AtmoXfade::Awake() {
  if (skyMat) skyMat->SetColor(kTint, skyBright);
  if (dirLight) dirLight->color = lightBright;
  auto& render = engine::RenderSettings::Current();
  render.fog = useRenderFog;
  if (useRenderFog) render.fogColor = fogBright;
  // Starting at the maximum lets the first dark fade pass its loop test.
  curIntensity = maxLightIntensity;
}

void AtmoXfade::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  // Set before the coroutine starts, since Fade runs only while the two agree; the change also
  // ends an opposite fade.
  fadeState = FadeState::FadeDark;
  StartCoroutine(Fade(FadeState::FadeDark));
}

void AtmoXfade::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  fadeState = FadeState::FadeBright;
  StartCoroutine(Fade(FadeState::FadeBright));
}

engine::Routine AtmoXfade::Fade(FadeState towards) {
  // The scene sets both; a fade without them would have nothing to fade.
  if (!RefsSet(*this, {{"skyMat", skyMat != nullptr}, {"dirLight", bool(dirLight)}})) co_return;
  // The targets are copied once, so later edits to these fields do not redirect a running fade.
  const bool dark = towards == FadeState::FadeDark;
  const glm::vec4 sky = dark ? skyDark : skyBright;
  const glm::vec4 light = dark ? lightDark : lightBright;
  const float intensity = dark ? minLightIntensity : maxLightIntensity;
  const glm::vec4 fogColor = dark ? fogDark : fogBright;
  const float fogDensity = dark ? maxFog : minFog;
  float t = 0.00001f;
  while (fadeState == towards && (dark ? curIntensity > minLightIntensity : curIntensity < maxLightIntensity)) {
    // Rechecked on every pass, because the test at the top ran before the waits between frames.
    if (!dirLight) co_return;
    skyMat->SetColor(kTint, Blend(skyMat->GetColor(kTint), sky, t));
    dirLight->color = Blend(dirLight->color, light, t);
    // Holds the intensity from before this step, so the loop ends one pass after the light reaches
    // its target.
    curIntensity = dirLight->intensity;
    // At t = 0.1 the weight is 0.03 - 0.002 = 0.028, so 0.85 heading for 0.2 becomes about 0.832.
    dirLight->intensity = SmoothStep(curIntensity, intensity, t);
    if (useRenderFog) {
      auto& render = engine::RenderSettings::Current();
      render.fogColor = Blend(render.fogColor, fogColor, t);
      render.fogDensity = SmoothStep(render.fogDensity, fogDensity, t);
    }
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime() / fadeTime;
  }
}

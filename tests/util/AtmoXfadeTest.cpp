// The atmosphere cross-fade: activation's bright state, the dark fade on entry, the bright fade on leaving
// that takes over from wherever the dark one got, and who can start a fade.
#include <glm/geometric.hpp>
#include <string>

#include "support/WorldFixture.h"
#include "util/AtmoXfade.h"

namespace test_support {
namespace {

// Moves a train in and out of a tunnel zone and compares the sky tint, the light and the fog with
// the fade's bright and dark values. BuildTunnel makes the scene and activates it at once, so
// render settings a test wants present at activation must be set before the call. Go() causes an
// entry or exit, and stepping past the two-second fade time then gives the end state. Light
// intensity serves as the main measure of how far a fade has got.
constexpr float kTunnelX = 50.0f;

class Tunnel : public WorldTest {
 protected:
  void BuildTunnel(bool useFog = true) {
    sky = std::make_shared<engine::Material>("Sky");
    Build([&](engine::World& w) {
      auto& sun = w.CreateObject("Sun");
      light = &sun.AddComponent<engine::Light>();
      // This is also the bright fade's target, so a fade to bright that starts here has nothing
      // left to do.
      light->intensity = 0.85f;
      auto& zone = w.CreateObject("Tunnel");
      zone.transform().SetPosition({kTunnelX, 0, 0});
      zone.AddComponent<engine::Collider>().SetTrigger(true);
      fade = &zone.AddComponent<AtmoXfade>();
      fade->skyMat = sky;
      fade->dirLight = light;
      fade->useRenderFog = useFog;
      fade->fadeTime = 2.0f;
      train = &w.CreateObject("Train");
      train->transform().SetPosition({-1000, 0, 0});
      train->AddComponent<engine::Rigidbody>();
      // The fade recognises the train by its collider's material, not by an object tag.
      train->AddComponent<engine::Collider>().material = "Player";
    });
  }
  // Moves the train and runs a frame with one physics step, which sees it there.
  void Go(float x) {
    train->transform().SetPosition({x, 0, 0});
    Step(1, 0.03f);
  }
  // Length of the difference over all four channels, so a wrong alpha counts too.
  static float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(a - b); }
  engine::RenderSettings& render() { return world.renderSettings(); }

  engine::MaterialRef sky;
  engine::Light* light = nullptr;
  AtmoXfade* fade = nullptr;
  engine::GameObject* train = nullptr;
};

TEST_F(Tunnel, ActivationSetsTheBrightStateAndLeavesIntensityAndDensity) {
  // Set before the build, so the later check shows that activation leaves the density alone.
  render().fogDensity = 0.5f;
  BuildTunnel();
  EXPECT_EQ(sky->GetColor("_Tint"), AtmoXfade::kGrey);
  EXPECT_EQ(light->color, AtmoXfade::kGrey);
  EXPECT_TRUE(render().fog);
  EXPECT_EQ(render().fogColor, AtmoXfade::kGrey);
  EXPECT_EQ(render().fogDensity, 0.5f);
  EXPECT_EQ(light->intensity, 0.85f);
}

TEST_F(Tunnel, EnteringFadesToDarkSlowlyAtFirstAndReachesTheDarkValues) {
  BuildTunnel();
  // Activation does not set the density, so the test puts it at the bright end for the fade to run
  // from minFog to maxFog.
  render().fogDensity = fade->minFog;
  Go(kTunnelX);
  EXPECT_EQ(fade->fadeState, FadeState::FadeDark);
  const float early = light->intensity;
  EXPECT_GT(early, 0.84f) << "slow at first";
  // About halfway through the two seconds: the light must have dropped but not yet arrived.
  StepSeconds(1.0);
  const float half = light->intensity;
  EXPECT_LT(half, early);
  EXPECT_GT(half, fade->minLightIntensity);
  // Together with the entry's frame this makes about 2.5 s, safely past the fade time.
  StepSeconds(1.5);
  EXPECT_NEAR(light->intensity, fade->minLightIntensity, 1e-6f);
  // The fade ends once the light has reached its target, the colours a hair short of theirs.
  EXPECT_LT(Distance(light->color, AtmoXfade::kBlack), 1e-6f);
  EXPECT_LT(Distance(sky->GetColor("_Tint"), AtmoXfade::kBlack), 1e-6f);
  EXPECT_LT(Distance(render().fogColor, AtmoXfade::kBlack), 1e-6f);
  EXPECT_NEAR(render().fogDensity, fade->maxFog, 1e-7f);
}

TEST_F(Tunnel, LeavingEndsTheDarkFadeAndFadesBackFromWhereItGot) {
  BuildTunnel();
  Go(kTunnelX);
  // Leaves the dark fade unfinished, so the exit has to interrupt it.
  StepSeconds(1.0);
  Go(-1000);
  EXPECT_EQ(fade->fadeState, FadeState::FadeBright);
  const float reached = light->intensity;
  Step();
  // A dark fade still running beside the bright one would pull the intensity down again.
  EXPECT_GE(light->intensity, reached) << "no dark step after the leave";
  StepSeconds(2.5);
  EXPECT_NEAR(light->intensity, fade->maxLightIntensity, 1e-6f);
  EXPECT_LT(Distance(light->color, AtmoXfade::kGrey), 1e-6f);
  EXPECT_LT(Distance(sky->GetColor("_Tint"), AtmoXfade::kGrey), 1e-6f);
  EXPECT_NEAR(render().fogDensity, fade->minFog, 1e-7f);
}

TEST_F(Tunnel, OnlyAColliderWithThePlayerMaterialStartsAFade) {
  BuildTunnel();
  for (const char* material : {"", "Ice"}) {
    SCOPED_TRACE(material);
    train->GetComponent<engine::Collider>()->material = material;
    Go(kTunnelX);
    StepSeconds(0.5);
    Go(-1000);
    // This is the telling check. An exit by the player's train also ends in FadeBright, but half a
    // second of dark fade would have left the intensity below 0.85.
    EXPECT_EQ(light->intensity, 0.85f);
    EXPECT_EQ(fade->fadeState, FadeState::FadeBright);
  }
}

TEST_F(Tunnel, WithoutRenderFogTheFogIsSwitchedOffAndNeverTouched) {
  // Fog is on before the build, so finding it off afterwards is the work of activation.
  render().fog = true;
  render().fogColor = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
  render().fogDensity = 0.3f;
  BuildTunnel(/*useFog=*/false);
  EXPECT_FALSE(render().fog);
  Go(kTunnelX);
  // Long enough for a full fade: the light must go dark while the fog's colour and density keep
  // the values set above.
  StepSeconds(3.0);
  EXPECT_NEAR(light->intensity, fade->minLightIntensity, 1e-6f);
  EXPECT_FALSE(render().fog);
  EXPECT_EQ(render().fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(render().fogDensity, 0.3f);
}

TEST_F(Tunnel, ABrightFadeRightAfterActivationEndsAtOnce) {
  BuildTunnel();
  // A tint that is neither the bright nor the dark colour, so a single colour step would show.
  sky->SetColor("_Tint", glm::vec4(0.2f));
  // Called directly, because the train was never inside the zone and so cannot cause a real exit.
  fade->OnTriggerExit(*train->GetComponent<engine::Collider>());
  Step(5);
  EXPECT_EQ(sky->GetColor("_Tint"), glm::vec4(0.2f)) << "the intensity is already at its bright value";
  EXPECT_EQ(light->intensity, 0.85f);
}

}  // namespace
}  // namespace test_support

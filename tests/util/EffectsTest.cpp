// The explosion spawner, the intermittent emitter, the fading light and the orbit.
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "support/WorldFixture.h"
#include "util/ExplosionObject.h"
#include "util/FlashLight.h"
#include "util/REmitter.h"
#include "util/Rotate.h"

namespace test_support {
namespace {

class Explosion : public WorldTest {
 protected:
  Explosion() {
    // The 0.5 scale can't be mistaken for a whole number set by the explosion. The body is not
    // kinematic, so a force can move it, and gravity is off, so any velocity comes from that force
    // alone.
    world.RegisterTemplate("Piece", [](engine::World& w) -> engine::GameObject& {
      auto& o = w.CreateObject("Piece");
      o.transform().SetLocalScale(glm::vec3(0.5f));
      auto& body = o.AddComponent<engine::Rigidbody>();
      body.isKinematic = false;
      body.useGravity = false;
      return o;
    });
  }
  ExplosionObject& Explode(const std::function<void(ExplosionObject&)>& set) {
    ExplosionObject* e = nullptr;
    Build([&](engine::World& w) {
      auto& o = w.CreateObject("Blast");
      o.transform().SetPosition({10, 0, 0});
      // The object stays inactive until set has filled in the fields, so the component starts with
      // the case's values and not its defaults. Activating it before set would explode with the
      // wrong settings.
      o.SetActive(false);
      e = &o.AddComponent<ExplosionObject>();
      e->Sounds = {"boom1", "boom2"};
      set(*e);
      o.SetActive(true);
    });
    return *e;
  }
  std::vector<engine::GameObject*> Pieces() const {
    std::vector<engine::GameObject*> out;
    // Spawned copies carry the "(Clone)" suffix. Objects already marked for destruction can still
    // be in the list, so they are skipped.
    for (const auto& o : world.allObjects())
      if (o->name() == "Piece(Clone)" && !o->destroying()) out.push_back(o.get());
    return out;
  }
};

TEST_F(Explosion, WithoutPiecesOnlyTheSoundPlays) {
  struct Case {
    const char* name;
    const char* piece;
    int num;
  };
  for (const Case c : {Case{"Num 0", "Piece", 0}, Case{"no template", "", 5}}) {
    SCOPED_TRACE(c.name);
    Explode([&](ExplosionObject& e) {
      e.PieceTemplate = c.piece;
      e.Num = c.num;
    });
    // Exactly one sound is expected in each round, though the world is shared by both cases. The
    // frame run at the end of a round keeps its sound from being counted in the next.
    ASSERT_EQ(world.audio().oneShots.size(), 1u);
    const std::string clip = world.audio().oneShots[0].clip;
    EXPECT_TRUE(clip == "boom1" || clip == "boom2") << clip;
    EXPECT_EQ(world.audio().oneShots[0].position, glm::vec3(10, 0, 0));
    EXPECT_TRUE(Pieces().empty());
    Step();
  }
}

TEST_F(Explosion, PiecesScatterNearTheObjectScaledPushedAndShortLived) {
  struct Case {
    const char* name;
    bool randomScale;
    int scale;
    float minScale, maxScale;
  };
  // With a random scale of 4 the result is a whole number from 1 to 3, the upper end being left
  // out. A random scale of 1 leaves no whole number in such a range, so the template's 0.5 stays,
  // as it does for a fixed scale of 0.
  const Case cases[] = {
      {"fixed scale", false, 20, 20, 20},
      {"random scale", true, 4, 1, 3},
      {"random scale of 1: template scale", true, 1, 0.5f, 0.5f},
      {"scale 0: template scale", false, 0, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Explode([&](ExplosionObject& e) {
      e.PieceTemplate = "Piece";
      e.Num = 30;
      e.Scale = c.scale;
      e.RandomScale = c.randomScale;
      e.Force = glm::vec3(100, 50, 0);
      e.LifeTimeObject = 0.5f;
    });
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 30u);
    for (auto* p : pieces) {
      const glm::vec3 offset = p->transform().position() - glm::vec3(10, 0, 0);
      // Offsets are read before any step, so they show the spawn positions and not movement from
      // the force. The height may reach one unit further up than x and z, and the small margin
      // absorbs float rounding after subtracting the position.
      EXPECT_TRUE(offset.x >= -1.0f && offset.x <= 0.9f + 1e-5f && offset.y >= -1.0f && offset.y <= 1.9f + 1e-5f &&
                  offset.z >= -1.0f && offset.z <= 0.9f + 1e-5f)
          << offset.x << " " << offset.y << " " << offset.z;
      const float s = p->transform().localScale().x;
      EXPECT_TRUE(s == std::floor(s) || s == 0.5f) << "a whole scale or the template's: " << s;
      EXPECT_GE(s, c.minScale);
      EXPECT_LE(s, c.maxScale);
    }
    Step(1, 0.02f);  // one physics step: the force acts once
    for (auto* p : pieces) {
      const glm::vec3 v = p->GetComponent<engine::Rigidbody>()->velocity;
      // A full push of 100 over one 0.02 s step gives a body of mass 1 a speed of 2, and 50 gives
      // 1. These are upper limits because each piece may get less than the full force, while a z
      // force of 0 must leave z at exactly 0.
      EXPECT_LE(std::abs(v.x), 100 * 0.02f + 1e-4f);
      EXPECT_LE(std::abs(v.y), 50 * 0.02f + 1e-4f);
      EXPECT_EQ(v.z, 0.0f);
    }
    // Without gravity, only a second push could change this velocity, so an exact comparison is
    // enough.
    const glm::vec3 v0 = pieces[0]->GetComponent<engine::Rigidbody>()->velocity;
    Step(1, 0.02f);
    EXPECT_EQ(pieces[0]->GetComponent<engine::Rigidbody>()->velocity, v0) << "applied once, not every step";
    // Together with the two single steps this makes 0.54 s, just past the 0.5 s lifetime. The
    // pieces must be gone before the next case, which counts exactly 30 of its own.
    StepSeconds(0.5, 0.02f);
    EXPECT_TRUE(Pieces().empty()) << "gone after their lifetime";
  }
}

class Emitter : public WorldTest {};

TEST_F(Emitter, AnEmitterWithEqualBoundsWaitsExactlyThatLongEachTime) {
  engine::ParticleSystem* particles = nullptr;
  Build([&](engine::World& w) {
    auto& o = w.CreateObject("Steam");
    particles = &o.AddComponent<engine::ParticleSystem>();
    particles->loop = true;
    auto& e = o.AddComponent<REmitter>();
    // Equal bounds leave nothing to chance, so the samples below can name exact times.
    e.minSec = e.maxSec = 3;
  });
  // Playing 3 s, paused 3 s, ready at 6 s; the 6 s tick comes just before the ready flag in that frame, so
  // the next burst starts at the 7.5 s tick. Sampled a quarter second after each change.
  struct Sample {
    double at;
    bool playing;
  };
  const Sample samples[] = {{0.25, true},  {2.75, true},   {3.25, false},  {7.25, false}, {7.75, true},
                            {10.25, true}, {10.75, false}, {14.75, false}, {15.25, true}, {17.75, true}};
  // This first frame brings the clock to the first sample, whose remaining wait is then zero.
  // Later waits are differences, such as 2.75 - 0.25 = 2.5 s or ten frames, and quarter seconds
  // are exact in binary, so no drift builds up.
  Step(1, 0.25f);
  double now = 0.25;
  for (const Sample& s : samples) {
    StepSeconds(s.at - now, 0.25f);
    now = s.at;
    EXPECT_EQ(particles->isPlaying(), s.playing) << "at " << s.at << " s";
  }
}

class FlashAndOrbit : public WorldTest {};

TEST_F(FlashAndOrbit, AFlashDimsByItsRateAndAnOrbitKeepsItsRadius) {
  engine::Light* light = nullptr;
  engine::GameObject* moon = nullptr;
  Build([&](engine::World& w) {
    auto& flash = w.CreateObject("Flash");
    light = &flash.AddComponent<engine::Light>();
    light->intensity = 1.0f;
    flash.AddComponent<FlashLight>();
    auto& planet = w.CreateObject("Planet");
    planet.transform().SetPosition({5, 0, 5});
    moon = &w.CreateObject("Moon");
    // The moon starts 10 units from the planet along x and 3 above it, so a quarter turn should
    // move the whole distance onto z and leave the height alone.
    moon->transform().SetPosition({15, 3, 5});
    moon->AddComponent<Rotate>().Target = &planet;
  });
  Step(180, 0.25f);  // 90 degrees of orbit; 45 s of dimming
  // The light loses 2 a second, so 45 s takes it from 1 to -89, well below zero.
  EXPECT_FLOAT_EQ(light->intensity, 1.0f - 2.0f * 0.25f * 180) << "nothing stops it";
  const glm::vec3 p = moon->transform().position();
  EXPECT_NEAR(p.x, 5.0f, 1e-3f);
  EXPECT_NEAR(p.y, 3.0f, 1e-5f);
  // The absolute value accepts a turn in either direction, since only the radius of 10 matters
  // here.
  EXPECT_NEAR(std::abs(p.z - 5.0f), 10.0f, 1e-3f);
  EXPECT_NEAR(glm::angle(moon->transform().rotation()), glm::radians(90.0f), 1e-3f) << "it turns as it orbits";
}

}  // namespace
}  // namespace test_support

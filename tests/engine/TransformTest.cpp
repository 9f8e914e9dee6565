// Placing objects: a facing worked out late must land exactly where an immediate rotation would.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;

// A facing handed over as a function is compared with the same rotation set at once, on two
// objects under identically placed parents. The counter shows when the function runs: placing an
// object must not call it, the first read of the rotation or matrix must, and later reads must
// reuse the result. It is shared by the whole file, so the fixture sets it back to zero before
// each test.
int g_faceCalls = 0;
glm::quat Face(const glm::vec3& d) {
  ++g_faceCalls;
  return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
}

// Stricter than comparing floats: no rounding difference passes, and 0.0 differs from -0.0.
bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Facing : public EngineTest {
 protected:
  void SetUp() override {
    g_faceCalls = 0;
    // The parents are moved and turned off the axes, so a child's local rotation differs from its
    // world rotation and a mix-up of the two would show.
    for (GameObject** parent : {&lazyParent, &eagerParent}) {
      *parent = &world.CreateObject("parent");
      (*parent)->transform().SetPosition({4, 1, -2});
      (*parent)->transform().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0.1f))));
    }
    lazy = &world.CreateObject("lazy", lazyParent);
    eager = &world.CreateObject("eager", eagerParent);
  }
  GameObject *lazyParent = nullptr, *eagerParent = nullptr, *lazy = nullptr, *eager = nullptr;
};

TEST_F(Facing, IsWorkedOutOnlyWhenAskedAndMatchesAnImmediateRotationBitForBit) {
  const glm::vec3 at{10, 2, 3}, dir{0.3f, 0.1f, -0.9f};
  lazy->transform().SetPositionAndFacing(at, dir, &Face);
  lazy->transform().SetPositionAndFacing(at, dir, &Face);  // placed again before anyone looked
  EXPECT_EQ(g_faceCalls, 0);
  eager->transform().SetPositionAndRotation(at, Face(dir));
  // The parent turning afterwards moves the child with it, as it would an immediately rotated one.
  for (GameObject* parent : {lazyParent, eagerParent}) parent->transform().SetRotation(glm::angleAxis(-1.1f, glm::vec3(0, 1, 0)));
  // The first read of the lazy object, and so the point where its facing is worked out, after the
  // parent has turned. The facing must still be taken against the parent's rotation at the time of
  // placing.
  EXPECT_TRUE(SameBits(lazy->transform().localToWorld(), eager->transform().localToWorld()));
  EXPECT_TRUE(SameBits(lazy->transform().localRotation(), eager->transform().localRotation()));
  EXPECT_TRUE(SameBits(lazy->transform().rotation(), eager->transform().rotation()));
  // One call is the direct one made for the eager object; the other comes from the lazy object,
  // although it was placed twice and read three times.
  EXPECT_EQ(g_faceCalls, 2) << "once for each object";
}

TEST_F(Facing, ALaterRotationReplacesOneNotWorkedOutYet) {
  lazy->transform().SetPositionAndFacing({1, 0, 0}, {1, 0, 0}, &Face);
  // The identity rotation, with w first. Setting it must drop the waiting facing, or the next read
  // would work that out and overwrite it.
  lazy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(SameBits(lazy->transform().localRotation(), glm::quat(1, 0, 0, 0)));
  lazy->transform().SetPositionAndFacing({1, 0, 0}, {1, 0, 0}, &Face);
  lazy->transform().SetPositionAndRotation({2, 0, 0}, glm::quat(1, 0, 0, 0));
  eager->transform().SetPositionAndRotation({2, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(SameBits(lazy->transform().localRotation(), eager->transform().localRotation()));
  EXPECT_EQ(g_faceCalls, 0);
}

}  // namespace
}  // namespace engine_test

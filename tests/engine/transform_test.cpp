/*
 * Checks rotation, parenting, aiming and change tracking of transforms. Positions and directions
 * are compared by distance with a small tolerance, since they come out of float rotation math.
 * Each fixture starts with an empty scene, so objects have only the parents a test gives them.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

// The tolerance bounds the length of the whole difference, not each component on its own.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_LT(glm::length(a - b), eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

class Transforms : public ::testing::Test {
  protected:
    void SetUp() override { engine.scenes().startEmpty(); }
    Engine engine;
};

TEST_F(Transforms, EulerAnglesRoundTrip) {
    // Angles are in degrees and must come back in the same form: 350 has to return as 350, not as
    // -10.
    const glm::vec3 cases[] = {{0, 90, 0}, {30, 45, 10}, {350, 200, 5}, {0, 0, 270}, {80, 10, 0}};
    for (glm::vec3 e : cases)
        expectNear(eulerFromQuat(quatFromEuler(e)), e, 1e-2f);
}

TEST_F(Transforms, YawTurnsForwardAboutTheVerticalAxis) {
    GameObject& o = engine.createObject("o");
    o.transform().rotate(glm::vec3(0, 90, 0));
    expectNear(o.transform().forward(), {1, 0, 0});
    // A second quarter turn on top of the first makes 180 degrees, so forward ends up opposite to
    // +z.
    o.transform().rotate(glm::vec3(0, 1, 0), 90.0f, Space::World);
    expectNear(o.transform().forward(), {0, 0, -1});
}

TEST_F(Transforms, ChildrenFollowTheirParent) {
    GameObject& parent = engine.createObject("p");
    GameObject& child = parent.createChild("c");
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({1, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    // The parent's 90 degree yaw turns the child's offset (0, 0, 2) into (2, 0, 0); adding the
    // parent's (1, 0, 0) gives (3, 0, 0).
    expectNear(child.transform().position(), {3, 0, 0});
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 2});
    // Detaching keeps the world position, so the local one has to change.
    child.setParent(nullptr);
    expectNear(child.transform().position(), {3, 0, 0});
    EXPECT_EQ(child.parent(), nullptr);
}

TEST_F(Transforms, LookAtFacesTheTarget) {
    GameObject& o = engine.createObject("o");
    o.transform().setPosition({1, 0, 1});
    o.transform().lookAt({1, 0, 5});
    expectNear(o.transform().forward(), {0, 0, 1});
    o.transform().lookAt({-3, 0, 1});
    expectNear(o.transform().forward(), {-1, 0, 0});
}

TEST_F(Transforms, MovingAnAncestorChangesTheVersion) {
    GameObject& parent = engine.createObject("p");
    GameObject& child = parent.createChild("c");
    // Only the parent is moved, so a changed number on the child shows that the move reached it.
    const auto before = child.transform().version();
    parent.transform().setPosition({0, 1, 0});
    EXPECT_NE(child.transform().version(), before);
}

}  // namespace
}  // namespace pounce

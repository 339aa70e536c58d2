#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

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
    const glm::vec3 cases[] = {{0, 90, 0}, {30, 45, 10}, {350, 200, 5}, {0, 0, 270}, {80, 10, 0}};
    for (glm::vec3 e : cases)
        expectNear(eulerFromQuat(quatFromEuler(e)), e, 1e-2f);
}

TEST_F(Transforms, YawTurnsForwardAboutTheVerticalAxis) {
    GameObject& o = engine.createObject("o");
    o.transform().rotate(glm::vec3(0, 90, 0));
    expectNear(o.transform().forward(), {1, 0, 0});
    o.transform().rotate(glm::vec3(0, 1, 0), 90.0f, Space::World);
    expectNear(o.transform().forward(), {0, 0, -1});
}

TEST_F(Transforms, ChildrenFollowTheirParent) {
    GameObject& parent = engine.createObject("p");
    GameObject& child = parent.createChild("c");
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({1, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    expectNear(child.transform().position(), {3, 0, 0});
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 2});
    child.setParent(nullptr);
    expectNear(child.transform().position(), {3, 0, 0});
    EXPECT_EQ(child.parent(), nullptr);
}

// World poses are answered through the transform's own link to its parent: every way an object
// changes parent must keep that link.
TEST_F(Transforms, WorldPosesFollowEveryChangeOfParent) {
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b");
    a.transform().setPosition({10, 0, 0});
    b.transform().setPosition({0, 0, 5});
    b.transform().setEulerAngles({0, 90, 0});
    GameObject& child = a.createChild("c");
    GameObject& grandchild = child.createChild("g");
    child.transform().setLocalPosition({0, 1, 0});
    grandchild.transform().setLocalPosition({0, 0, 1});
    auto expectParent = [](GameObject& o) {
        EXPECT_EQ(o.transform().parent(), o.parent() ? &o.parent()->transform() : nullptr);
    };
    expectParent(child);
    expectParent(grandchild);
    expectNear(grandchild.transform().position(), {10, 1, 1});

    child.setParent(&b, false);  // keeps its local pose under the turned parent
    expectParent(child);
    expectNear(child.transform().position(), {0, 1, 5});
    expectNear(grandchild.transform().position(), {1, 1, 5});
    expectNear(grandchild.transform().forward(), {1, 0, 0});

    child.setParent(nullptr);  // keeps its world pose as a root
    expectParent(child);
    expectNear(child.transform().position(), {0, 1, 5});
    expectNear(child.transform().localPosition(), {0, 1, 5});
    expectNear(grandchild.transform().position(), {1, 1, 5});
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
    const auto before = child.transform().version();
    parent.transform().setPosition({0, 1, 0});
    EXPECT_NE(child.transform().version(), before);
}

}  // namespace
}  // namespace pounce

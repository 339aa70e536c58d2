/*
 * Checks the poses of objects in a scene that starts empty: how Euler angles and quaternions
 * convert, which way turns point an object, and how a world pose follows from local poses along
 * the chain of parents. Objects are made through the fixture's engine, then moved, turned or given
 * another parent, and their world positions, versions and watcher calls are compared with values
 * worked out by hand. Positions and directions are compared within a small distance, while the
 * conversion from Euler angles must match glm bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

// eps bounds the length of the difference, not each axis: being off by 0.00008 on two axes gives
// about 0.000113 and fails at 1e-4. A NaN fails as well, because no comparison with it is true.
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
    // One rotation can be written as many Euler triples, and the results are compared number by
    // number, so new cases must use the form eulerFromQuat returns: 350 rather than -10, for
    // instance. The pitches also stay short of 90 degrees, where yaw and roll turn about the same
    // axis and can't be told apart.
    const glm::vec3 cases[] = {{0, 90, 0}, {30, 45, 10}, {350, 200, 5}, {0, 0, 270}, {80, 10, 0}};
    for (glm::vec3 e : cases)
        expectNear(eulerFromQuat(quatFromEuler(e)), e, 1e-2f);
}

// Turns by exactly +0 about an axis are written down rather than worked out: the result is the
// library's to the bit, signed zeros included.
TEST_F(Transforms, EulerTurnsAreTheLibrarysToTheBit) {
    // Both zeros are listed because only +0 may take the shortcut. They are equal under ==, which
    // is why the 216 results are compared with memcmp: it sees the sign bit.
    const float angles[] = {0.0f, -0.0f, 90.0f, -37.5f, 1e-30f, 180.0f};
    // The factors stand as yaw, pitch, roll, so a vector is turned about z first, then x, then y.
    // Another order gives another rotation once two angles are not zero.
    auto library = [](glm::vec3 d) {
        const glm::vec3 r = glm::radians(d);
        return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    };
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const glm::quat got = quatFromEuler({x, y, z});
                const glm::quat want = library({x, y, z});
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << ", " << y << ", " << z;
            }
}

TEST_F(Transforms, YawTurnsForwardAboutTheVerticalAxis) {
    GameObject& o = engine.createObject("o");
    // Forward starts at +z, and a yaw of 90 degrees takes it to +x. The second turn goes through
    // the overload with axis, angle and space and adds up to 180 degrees, which gives -z.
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
    // The parent's yaw turns the child's local (0, 0, 2) into (2, 0, 0), and the parent's position
    // adds 1 on x.
    expectNear(child.transform().position(), {3, 0, 0});
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 2});
    // Without a second argument setParent keeps the world pose, so the child stays at (3, 0, 0)
    // after it is detached.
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
        // Compares two separate records of the same fact, the transform's link and the object's
        // parent; for a root both must be null.
        EXPECT_EQ(o.transform().parent(), o.parent() ? &o.parent()->transform() : nullptr);
    };
    expectParent(child);
    expectParent(grandchild);
    expectNear(grandchild.transform().position(), {10, 1, 1});

    child.setParent(&b, false);  // keeps its local pose under the turned parent
    expectParent(child);
    // The child's offset lies along the yaw axis, so b's turn leaves it alone: (0, 0, 5) + (0, 1,
    // 0). The grandchild's offset (0, 0, 1) does turn, to (1, 0, 0), and gives (1, 1, 5).
    expectNear(child.transform().position(), {0, 1, 5});
    expectNear(grandchild.transform().position(), {1, 1, 5});
    expectNear(grandchild.transform().forward(), {1, 0, 0});

    child.setParent(nullptr);  // keeps its world pose as a root
    expectParent(child);
    expectNear(child.transform().position(), {0, 1, 5});
    // A root has no parent to be relative to, so its local and world positions must agree. The
    // grandchild's own local pose is untouched, and it stays in place only if the child kept its
    // turn as well.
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
    // Only a difference is asked for, so nothing here relies on versions counting upwards. The
    // child's local pose did not change; the new version comes from the parent's move alone.
    EXPECT_NE(child.transform().version(), before);
}

struct WatchLog : TransformWatcher {
    std::vector<std::string> told;
    void transformChanged(Transform& t) override { told.push_back(t.gameObject().name()); }
};

// A move tells every watcher beneath the moved transform, in scene order, and changes every
// version beneath it; a branch that changed parent is told by its new ancestors, not its old.
TEST_F(Transforms, WatchersBeneathAMoveAreToldInSceneOrder) {
    GameObject& root = engine.createObject("root");
    GameObject& a = root.createChild("a");
    GameObject& a1 = a.createChild("a1");
    GameObject& b = root.createChild("b");
    GameObject& b1 = b.createChild("b1");
    GameObject& other = engine.createObject("other");
    WatchLog log;
    // a and b get no watcher. They never appear in the log, but a move must still pass through
    // them to reach a1 and b1.
    for (GameObject* o : {&root, &a1, &b1, &other})
        o->transform().setWatcher(&log);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> told;
    };
    // The cases run on one scene and build on each other: parents, positions and cleared watchers
    // carry over, so a case can't be moved or removed on its own. A change of parent that keeps
    // the pose is expected to tell b1 twice.
    const Case cases[] = {
        {"root moves",
         [&] {
             root.transform().setPosition({1, 0, 0});
         },
         {"root", "a1", "b1"}},
        {"a middle object moves",
         [&] {
             a.transform().setLocalPosition({0, 1, 0});
         },
         {"a1"}},
        {"a watched leaf turns",
         [&] {
             b1.transform().rotate({0, 30, 0});
         },
         {"b1"}},
        {"a's watcher is cleared", [&] { a1.transform().setWatcher(nullptr); }, {}},
        {"root moves again",
         [&] {
             root.transform().setPosition({2, 0, 0});
         },
         {"root", "b1"}},
        {"b goes under other, keeping its pose", [&] { b.setParent(&other); }, {"b1", "b1"}},
        {"root moves, b gone",
         [&] {
             // b1 has left this branch and a1 lost its watcher earlier, so root is the only one
             // left to tell.
             root.transform().setPosition({3, 0, 0});
         },
         {"root"}},
        {"other moves",
         [&] {
             other.transform().setPosition({0, 0, 1});
         },
         {"other", "b1"}},
        {"b1 goes under a", [&] { b1.setParent(&a); }, {"b1", "b1"}},
        {"other moves, b1 gone",
         [&] {
             other.transform().setPosition({0, 0, 2});
         },
         {"other"}},
        {"root moves, b1 under a",
         [&] {
             root.transform().setPosition({4, 0, 0});
         },
         {"root", "b1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> before;
        for (GameObject* o : {&root, &a, &a1, &b, &b1, &other})
            before.push_back(o->transform().version());
        // Cleared right before the change, so the log holds this case's calls and nothing from the
        // setup or the case before.
        log.told.clear();
        c.change();
        EXPECT_EQ(log.told, c.told) << c.what;
        // Whatever was told moved: its version is not the one it had.
        std::size_t i = 0;
        // This list must have the same order as the one that filled before, since i pairs them up.
        // Objects are matched to the expected calls by name, so the six names must differ.
        for (GameObject* o : {&root, &a, &a1, &b, &b1, &other}) {
            const bool toldOf = std::find(c.told.begin(), c.told.end(), o->name()) != c.told.end();
            if (toldOf) {
                EXPECT_NE(o->transform().version(), before[i]) << c.what << ": " << o->name();
            }
            ++i;
        }
    }
    // The log is a local and dies before the fixture's engine does, so no transform may keep a
    // pointer to it. a1 was already cleared by one of the cases.
    for (GameObject* o : {&root, &b1, &other})
        o->transform().setWatcher(nullptr);
}

}  // namespace
}  // namespace pounce

// The query facade: rays, layers, triggers and sphere overlaps.
#include <functional>
#include <typeindex>

#include "engine/registry.h"
#include "physics/capsule_collider.h"
#include "physics/character_controller.h"
#include "physics/physics.h"
#include "physics/register_physics.h"
#include "physics/rigidbody.h"
#include "physics_fixture.h"

namespace pounce::testing {
namespace {

using QueriesTest = PhysicsFixture;

// Writes a field as a script or a scene override does.
void setField(Component& c, const std::string& name, const Value& v) {
    // The types have to be registered before the lookup below can find them, so the helper does it
    // on each call rather than relying on test order.
    registerPhysicsTypes();
    // typeid on the reference gives the type of the actual object, such as BoxCollider, and not
    // Component, which would lack the field.
    const TypeInfo* type = Registry::instance().find(std::type_index(typeid(c)));
    const FieldInfo* f = type ? type->field(name) : nullptr;
    // A failed ASSERT returns from this helper alone; the calling test carries on, already marked
    // as failed.
    ASSERT_NE(f, nullptr) << name;
    ASSERT_TRUE(f->set(c, v)) << name;
}

TEST_F(QueriesTest, RayIsBlockedByAnObstacleUnlessTheMaskLetsItThrough) {
    GameObject& wall = box("Wall", {0, 1, 5}, {4, 2, 0.5f});
    wall.setLayer(8);
    GameObject& target = box("Target", {0, 1, 10}, glm::vec3(1.0f));
    RaycastHit hit;
    // No step has run yet: the query itself has to bring the new objects into the world. The wall
    // is 0.5 thick around z 5, which puts its front face at 4.75.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.75f, 1e-3f);

    // The mask has each bit set but that of layer 8, so the ray passes the wall and meets the
    // target behind it.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, Physics::Infinity, ~(1 << 8)));
    EXPECT_EQ(hit.gameObject(), &target);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 4.0f));  // too short
}

TEST_F(QueriesTest, RaysSkipTriggersAndTheIgnoreRaycastLayerByDefault) {
    box("Zone", {0, 0, 3}, glm::vec3(1.0f), true);
    GameObject& ghost = box("Ghost", {0, 0, 6}, glm::vec3(1.0f));
    ghost.setLayer(IgnoreRaycastLayer);
    box("Back", {0, 0, 9}, glm::vec3(1.0f));
    RaycastHit hit;
    // The trigger at z 3 and the ghost at z 6 are both passed over, for different reasons, leaving
    // the box at z 9.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Back");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, AllLayers,
                                 QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    // Naming AllLayers brings the ghost back, while triggers are still skipped by default: two
    // hits, with the nearer one first.
    const auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::Infinity, AllLayers);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Ghost");
}

TEST_F(QueriesTest, OverlapSphereSkipsTriggersAndOtherLayers) {
    ground();
    GameObject& a = box("A", {2, 1, 0}, glm::vec3(1.0f));
    box("Trigger", {0, 1, 2}, glm::vec3(1.0f), true);
    GameObject& other = box("OtherLayer", {-2, 1, 0}, glm::vec3(1.0f));
    other.setLayer(9);
    GameObject& b = ball("B", {0, 1, -2});
    box("TooFar", {8, 1, 0}, glm::vec3(1.0f));
    // The sphere reaches 2 units from (0, 1, 0). A and B both come within 1.5 of that point and
    // the ground within 1, while TooFar starts at 7.5. OtherLayer is near enough, but the mask
    // drops it.
    const auto found = Physics::OverlapSphere({0, 1, 0}, 2.0f, ~(1 << 9));
    ASSERT_EQ(found.size(), 3u);
    // In the order they came into the world: the ground first.
    EXPECT_EQ(found[0]->gameObject().name(), "Ground");
    EXPECT_EQ(&found[1]->gameObject(), &a);
    EXPECT_EQ(&found[2]->gameObject(), &b);
    // The same query with triggers allowed adds the one at z 2.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 2.0f, ~(1 << 9), QueryTriggers::Collide).size(),
              4u);
}

TEST_F(QueriesTest, QueriesSeeObjectsMovedSinceTheLastStep) {
    GameObject& crate = box("Crate", {0, 0, 5}, glm::vec3(1.0f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // No frame runs between the move and the query, so the query must pick up the new place by
    // itself.
    crate.transform().setPosition({10, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // Centred at x 10 and 30 wide, the box now spans x -5 to 25 and covers the ray at x 0 again.
    crate.getComponent<BoxCollider>()->setSize({30, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

namespace {
// A box on `where`, part of a kinematic body on `body` (which stays where it is put).
Collider& partOfBody(GameObject& body, GameObject& where) {
    // Both arguments may be the same object, or `where` may be a child of `body`, whose collider
    // then belongs to the body above it.
    body.addComponent<Rigidbody>().setIsKinematic(true);
    return where.addComponent<BoxCollider>();
}
}  // namespace

// Queries between steps skip colliders that neither moved nor changed; every field a shape is
// made from still counts as a change.
TEST_F(QueriesTest, QueriesSeeShapeFieldsChangedInPlace) {
    // `add` puts a collider on a new object at z 5, and `change` alters it in place. The ray runs
    // along +z from rayFrom and is cast before and after the change.
    struct Case {
        const char* name;
        std::function<Collider&(GameObject&)> add;
        std::function<void(GameObject&)> change;
        glm::vec3 rayFrom;
        float before;  // distance to the hit, or a negative for none
        float after;
    };
    // Default shapes reach 0.5 toward the ray, hence 4.5 in most rows. The height rows cast at y
    // 1.5, above the default shape; at height 4 and radius 0.5 the straight part of the capsule
    // ends at y 1.5, so the ray meets it at the full radius, again at 4.5.
    const Case cases[] = {
        {"box size",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) {
             // Half of the new depth of 3 lies in front of the centre: 5 - 1.5 = 3.5.
             o.getComponent<BoxCollider>()->setSize({1, 1, 3});
         },
         {0, 0, 0},
         4.5f,
         3.5f},
        {"sphere radius",
         [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         [](GameObject& o) { o.getComponent<SphereCollider>()->setRadius(2.0f); },
         {0, 0, 0},
         4.5f,
         3.0f},
        {"capsule radius",
         [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         [](GameObject& o) { o.getComponent<CapsuleCollider>()->setRadius(1.0f); },
         {0, 0, 0},
         4.5f,
         4.0f},
        {"capsule height",
         [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         [](GameObject& o) { o.getComponent<CapsuleCollider>()->setHeight(4.0f); },
         {0, 1.5f, 0},
         -1.0f,
         4.5f},
        {"controller height",
         [](GameObject& o) -> Collider& { return o.addComponent<CharacterController>(); },
         [](GameObject& o) { o.getComponent<CharacterController>()->setHeight(4.0f); },
         {0, 1.5f, 0},
         -1.0f,
         4.5f},
        {"scale",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) {
             // The collider itself is untouched here; the change reaches its shape through the
             // transform's scale.
             o.transform().setLocalScale({1, 1, 3});
         },
         {0, 0, 0},
         4.5f,
         3.5f},
        {"centre",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) {
             // The box centre moves to z 3, and its front face to 2.5.
             o.getComponent<BoxCollider>()->setCenter({0, 0, -2});
         },
         {0, 0, 0},
         4.5f,
         2.5f},
        {"trigger",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) { o.getComponent<BoxCollider>()->setIsTrigger(true); },
         {0, 0, 0},
         4.5f,
         -1.0f},
        {"layer",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) { o.setLayer(IgnoreRaycastLayer); },
         {0, 0, 0},
         4.5f,
         -1.0f},
        // Scripts and scene overrides write fields through the registry.
        {"size through the registry",
         [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](GameObject& o) {
             // A depth of 5 brings the front face to 5 - 2.5 = 2.5.
             setField(*o.getComponent<BoxCollider>(), "size", glm::vec3(1, 1, 5));
         },
         {0, 0, 0},
         4.5f,
         2.5f},
        {"trigger through the registry",
         [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         [](GameObject& o) { setField(*o.getComponent<SphereCollider>(), "isTrigger", true); },
         {0, 0, 0},
         4.5f,
         -1.0f},
        {"controller radius through the registry",
         [](GameObject& o) -> Collider& { return o.addComponent<CharacterController>(); },
         [](GameObject& o) { setField(*o.getComponent<CharacterController>(), "radius", 1.5f); },
         {0, 0, 0},
         4.5f,
         3.5f},
        // A part of a rigid body is placed in the body's frame: moving the body with it keeps
        // its shape, and a change to what the shape is made from still counts.
        {"part of a moved body, resized",
         [](GameObject& o) -> Collider& { return partOfBody(o, o); },
         [](GameObject& o) {
             // Both changes must count. Moving alone would give 5.5 and resizing alone 3.5;
             // together they give 6 - 1.5 = 4.5, which happens to equal the distance before.
             o.transform().setPosition({0, 0, 6});
             o.getComponent<BoxCollider>()->setSize({1, 1, 3});
         },
         {0, 0, 0},
         4.5f,
         4.5f},
        {"part of a moved body, scaled",
         [](GameObject& o) -> Collider& { return partOfBody(o, o); },
         [](GameObject& o) {
             // 4 - 1.5 = 2.5, where either change alone would give 3.5.
             o.transform().setPosition({0, 0, 4});
             o.transform().setLocalScale({1, 1, 3});
         },
         {0, 0, 0},
         4.5f,
         2.5f},
        {"part beneath a body, moved within it",
         [](GameObject& o) -> Collider& { return partOfBody(o, o.createChild("Part")); },
         [](GameObject& o) {
             // The part ends up at z 6 - 3 = 3 with its front at 2.5. If its old place within the
             // body were kept, the ray would hit at 5.5.
             o.transform().setPosition({0, 0, 6});
             o.children().front()->transform().setLocalPosition({0, 0, -3});
         },
         {0, 0, 0},
         4.5f,
         2.5f},
        // A collider beneath an object moves when the object does.
        {"parent moved",
         [](GameObject& o) -> Collider& {
             // No rigid body here: the collider stands by itself and follows its parent's
             // transform.
             return o.createChild("Part").addComponent<BoxCollider>();
         },
         [](GameObject& o) {
             o.transform().setPosition({0, 0, 3});
         },
         {0, 0, 0},
         4.5f,
         2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = object(c.name, {0, 0, 5});
        c.add(o);
        // A miss becomes -1, which no real hit can return, so one comparison covers both hits and
        // misses.
        const auto distance = [&] {
            RaycastHit hit;
            return Physics::Raycast(c.rayFrom, {0, 0, 1}, hit) ? hit.distance : -1.0f;
        };
        // Capsules are met by an iterated cast: near, not exact.
        EXPECT_NEAR(distance(), c.before, 1e-2f);
        // The first cast has already brought the collider into the world, so from here on the
        // change must be noticed on a known collider, with no frame in between.
        c.change(o);
        EXPECT_NEAR(distance(), c.after, 1e-2f);
        // The cases share one engine and the same spot, so an object left active would stand in
        // the way of the next ray.
        o.SetActive(false);
    }
}

// A collider that moved or changed and then leaves the world before the next sync takes its
// change with it: the next query and step neither meet it nor trip over what it left behind.
TEST_F(QueriesTest, AChangeWaitingForTheNextSyncLeavesWithItsCollider) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> leave;
    };
    const Case cases[] = {
        {"object switched off", [](GameObject& o) { o.SetActive(false); }},
        {"collider switched off",
         [](GameObject& o) { o.getComponent<BoxCollider>()->setEnabled(false); }},
        {"object destroyed",
         [this](GameObject& o) {
             // A frame runs after Destroy, so in this case the query comes after a whole frame and
             // not straight after the call.
             Object::Destroy(&o);
             engine.frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = box(c.name, {0, 0, 5}, glm::vec3(1.0f));
        // Makes sure the collider is known to the world before it is changed.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
        // The move and the resize are both still waiting when the collider leaves. Had it stayed,
        // the ray would meet it at z 8 - 1 = 7, so a miss below shows that it is gone.
        o.transform().setPosition({0, 0, 8});
        o.getComponent<BoxCollider>()->setSize(glm::vec3(2.0f));
        c.leave(o);
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
        steps(1);
        // The test creates no other colliders, so the list has to be empty after each case.
        EXPECT_TRUE(physics->colliders().empty());
    }
}

}  // namespace
}  // namespace pounce::testing

// The character mover against walls, steps, slopes and ceilings.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "physics/core/character_mover.h"

namespace pounce::phys {
namespace {

// Runs a table of short walks through moveCharacter and checks where each one ends and what its
// last move touched. play() builds a new world for each case from a ground plane and the case's
// blocks, then feeds the position of one move into the next, so cases share no state. The expected
// numbers follow from the blocks' half extents and a mover of radius 0.5 whose centre is 1 above
// its feet. The last test plays one walk twice and wants identical results.
struct Block {
    glm::vec3 center;
    glm::vec3 half;
    float tiltDegrees = 0.0f;  // about z: the +x end rises
};

// The table fills these fields by position, so their order matters. perMove is the displacement of
// one move, not a speed, and check gets the result of the last move.
struct MoverCase {
    std::string name;
    std::vector<Block> blocks;
    glm::vec3 start;
    glm::vec3 perMove;
    int moves;
    std::function<void(const MoveResult&)> check;
};

MoveResult play(const MoverCase& c) {
    PhysicsWorld w;
    BodyDesc ground;
    Shape plane;
    plane.kind = ShapeKind::Plane;
    ground.shapes = {plane};
    w.create(ground);
    for (const Block& b : c.blocks) {
        BodyDesc d;
        d.pose.position = b.center;
        d.pose.rotation = glm::angleAxis(glm::radians(b.tiltDegrees), glm::vec3(0, 0, 1));
        Shape s;
        // The kind is left at its default, which has to be a box for the half extents to count.
        s.halfExtents = b.half;
        d.shapes = {s};
        w.create(d);
    }
    // Apart from the centre the mover uses its defaults, so the wall, step and slope cases depend
    // on the default radius, step offset and slope limit.
    MoverShape shape;
    shape.center = {0, 1, 0};
    MoveResult r;
    r.position = c.start;
    // Only the position carries over; the flags are those of the last move. No body stands for the
    // mover in this world, hence NoBody.
    for (int i = 0; i < c.moves; ++i)
        r = moveCharacter(w, NoBody, shape, r.position, c.perMove);
    return r;
}

bool grounded(const MoveResult& r) {
    return (r.flags & moverflag::Below) != 0;
}

// Its near face is at x = 3 - 0.2 = 2.8, so a mover of radius 0.5 stops at x = 2.3.
const Block kWall{{3, 1.5f, 0}, {0.2f, 1.5f, 5}};

TEST(CharacterMover, CollidesSlidesClimbsAndSlidesOffSteepSlopes) {
    const std::vector<MoverCase> cases = {
        {"stands on flat ground",
         {},
         {0, 0.5f, 0},
         {0, -0.2f, 0},
         5,
         [](const MoveResult& r) {
             // Five moves of 0.2 go further than the drop of 0.5, so the last ones press against
             // the ground.
             EXPECT_TRUE(grounded(r));
             EXPECT_NEAR(r.position.y, 0.0f, 0.02f);
         }},
        {"is stopped by a wall",
         {kWall},
         {0, 0, 0},
         {0.1f, -0.05f, 0},
         40,
         [](const MoveResult& r) {
             // Free movement would reach x = 4.
             EXPECT_NEAR(r.position.x, 2.3f, 0.02f);
             EXPECT_TRUE(r.flags & moverflag::Sides);
             EXPECT_TRUE(grounded(r));
         }},
        {"slides along a wall it meets at an angle",
         {kWall},
         {0, 0, 0},
         {0.1f, -0.05f, 0.1f},
         40,
         [](const MoveResult& r) {
             EXPECT_NEAR(r.position.x, 2.3f, 0.02f);
             // 40 moves of 0.1 give the full 4 along z, so the wall takes away only the part of
             // the motion that goes into it.
             EXPECT_NEAR(r.position.z, 4.0f, 0.05f);
         }},
        {"climbs a step lower than its step offset",
         {{{3, 0.1f, 0}, {1, 0.1f, 2}}},
         {0, 0, 0},
         {0.1f, -0.05f, 0},
         35,
         [](const MoveResult& r) {
             // 35 moves of 0.1 lead to x = 3.5, which is on top of the step: it spans x from 2 to
             // 4 and is 0.2 high.
             EXPECT_GT(r.position.x, 3.0f);
             EXPECT_NEAR(r.position.y, 0.2f, 0.02f);
             EXPECT_TRUE(grounded(r));
         }},
        {"climbs the same step at a crawl",
         {{{3, 0.1f, 0}, {1, 0.1f, 2}}},
         {0, 0, 0},
         {0.01f, -0.01f, 0},
         350,
         [](const MoveResult& r) {
             // The same 3.5 in all, but each move gains just 0.01, so climbing must not depend on
             // a long stride onto the step.
             EXPECT_GT(r.position.x, 3.0f);
             EXPECT_NEAR(r.position.y, 0.2f, 0.02f);
         }},
        {"is stopped by a step higher than its step offset",
         {{{3, 0.25f, 0}, {1, 0.25f, 2}}},
         {0, 0, 0},
         {0.1f, -0.05f, 0},
         35,
         [](const MoveResult& r) {
             // The step's face is at x = 2, less the radius of 0.5. Its top is at 0.5, too high to
             // climb.
             EXPECT_NEAR(r.position.x, 1.5f, 0.02f);
             EXPECT_NEAR(r.position.y, 0.0f, 0.02f);
         }},
        {"walks up a gentle slope",
         {{{4, 0, 0}, {3, 0.5f, 2}, 20}},
         {0, 0, 0},
         {0.1f, -0.05f, 0},
         40,
         [](const MoveResult& r) {
             // At 20 degrees the surface leaves the ground near x = 2.5 and is about 0.5 high at x
             // = 4, where the walk leads.
             EXPECT_GT(r.position.y, 0.3f);
             EXPECT_TRUE(grounded(r));
         }},
        {"cannot walk up a steep slope",
         {{{4, 0, 0}, {3, 0.5f, 2}, 60}},
         {0, 0, 0},
         {0.1f, -0.05f, 0},
         40,
         [](const MoveResult& r) {
             EXPECT_LT(r.position.y, 0.05f);
             // At 60 degrees the face meets the ground near x = 3.4; unhindered the walk would end
             // at x = 4.
             EXPECT_LT(r.position.x, 3.5f);
         }},
        {"is grounded on a steep slope and slides down it",
         {{{4, 0, 0}, {3, 0.5f, 2}, 60}},
         {4.6f, 2.6f, 0},
         {0, -0.1f, 0},
         10,
         [](const MoveResult& r) {
             EXPECT_TRUE(grounded(r));
             // A face this steep still counts as something below, not as a wall.
             EXPECT_FALSE(r.flags & moverflag::Sides);
             EXPECT_LT(r.position.x, 4.55f);
             // Ten moves of 0.1 ask for a drop of 1 from 2.6. Falling below 2 shows that the slope
             // does not hold the mover, and the smaller x that it was led along the face.
             EXPECT_LT(r.position.y, 2.0f);
         }},
        {"is not grounded beside a wall it falls past",
         {kWall},
         {2.3f, 2, 0},
         {0, -0.1f, 0},
         5,
         [](const MoveResult& r) {
             EXPECT_FALSE(grounded(r));
             // It starts right where the wall would stop it and falls the full 5 * 0.1, so
             // brushing the wall neither holds it up nor counts as ground.
             EXPECT_NEAR(r.position.y, 1.5f, 0.02f);
         }},
        {"bumps its head on a ceiling",
         {{{0, 2.35f, 0}, {2, 0.15f, 2}}},
         {0, 0, 0},
         {0, 0.5f, 0},
         1,
         [](const MoveResult& r) {
             EXPECT_TRUE(r.flags & moverflag::Above);
             // The ceiling's underside is at 2.35 - 0.15 = 2.2 and the head at 2, which leaves 0.2
             // less a small gap.
             EXPECT_NEAR(r.position.y, 0.19f, 0.02f);
         }},
    };
    for (const MoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(play(c));
    }
}

TEST(CharacterMover, SameMovesGiveTheSamePlace) {
    // The check is null because play() does not call it. The wall and the tilted block lie in the
    // way, so the comparison covers collision handling and not just addition.
    const MoverCase c{
        "", {kWall, {{4, 0, 3}, {3, 0.5f, 2}, 25}}, {0, 0, 0}, {0.11f, -0.07f, 0.05f}, 60, nullptr};
    const MoveResult a = play(c);
    const MoveResult b = play(c);
    // Exact equality on purpose: a tolerance would hide runs that drift apart.
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.flags, b.flags);
}

}  // namespace
}  // namespace pounce::phys

// The broadphase walk's own slab test against the library's: the same verdict and the same
// entry, bit for bit, for rays along and across the axes, from inside, outside and on the faces
// of boxes, with short and endless reaches.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "physics/core/ray_walk.h"

namespace pounce::phys {
namespace {

// The test needs just the ray fields that aimWalk fills in. process() is there because the base
// class demands it.
struct AimOnly : btBroadphaseRayCallback {
    bool process(const btBroadphaseProxy*) override { return true; }
};

// Copies four bytes, which is the whole of a btScalar as long as it is a float. Comparing the bits
// tells 0 from -0, which == would not.
std::uint32_t bitsOf(btScalar v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(RaySlabs, AgreeWithTheLibrarysSlabTestToTheBit) {
    // A cube, a lopsided box, a wide and very thin slab, and a box with no volume at all.
    const std::vector<btDbvtVolume> boxes = {
        btDbvtVolume::FromMM(btVector3(-1, -1, -1), btVector3(1, 1, 1)),
        btDbvtVolume::FromMM(btVector3(0.25f, -3, 0), btVector3(0.75f, 0.5f, 0.125f)),
        btDbvtVolume::FromMM(btVector3(-1e4f, -0.02f, -1e4f), btVector3(1e4f, 0.02f, 1e4f)),
        btDbvtVolume::FromMM(btVector3(2, 2, 2), btVector3(2, 2, 2)),  // a point
    };
    // Several of these lie exactly on faces, such as -1 and 1 for the cube. Among the directions,
    // 0 runs parallel to an axis's faces and 1e-7 very nearly so.
    const float coords[] = {-2.0f, -1.0f, 0.0f, 0.5f, 1.0f, 2.5f};
    const float dirs[] = {-1.0f, -0.3f, 0.0f, 1e-7f, 0.7f, 1.0f};
    const float reaches[] = {0.5f, 3.0f, 1e5f};
    int met = 0, missed = 0;
    for (const btDbvtVolume& box : boxes)
        for (float ox : coords)
            for (float oy : coords)
                for (float oz : {-1.0f, 0.0f, 0.5f, 2.0f})
                    for (float dx : dirs)
                        for (float dy : dirs)
                            for (float dz : {-1.0f, 0.0f, 0.4f}) {
                                const btVector3 dir(dx, dy, dz);
                                // A zero direction cannot be normalized. It is one of the 108
                                // combinations, so 107 remain.
                                if (dir.length2() == 0) continue;
                                const btVector3 from(ox, oy, oz);
                                for (float reach : reaches) {
                                    AimOnly walk;
                                    // Has to run before the walk is read: both tests take the
                                    // inverse direction, signs and reach from it.
                                    aimWalk(walk, from, from + dir.normalized() * reach);
                                    // The library picks a bound by the sign of the direction, so
                                    // the minimum must come first.
                                    const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
                                    btScalar theirs = 1, ours = 1;
                                    const bool expected =
                                        btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs,
                                                   bounds, theirs, 0, walk.m_lambda_max);
                                    const RaySlabs slabs(from, walk);
                                    ASSERT_EQ(slabs.meets(box, walk.m_lambda_max, ours), expected)
                                        << "from " << ox << ' ' << oy << ' ' << oz << " along "
                                        << dx << ' ' << dy << ' ' << dz << " reach " << reach;
                                    // On a miss the entry distances carry no meaning and are not
                                    // compared.
                                    if (!expected) {
                                        ++missed;
                                        continue;
                                    }
                                    ++met;
                                    ASSERT_EQ(bitsOf(ours), bitsOf(theirs));
                                }
                            }
    // Both verdicts came up plenty of times.
    EXPECT_GT(met, 1000);
    // Guards against an agreement that proves little, as when nearly all rays miss.
    EXPECT_GT(missed, 1000);
}

}  // namespace
}  // namespace pounce::phys

#pragma once
// The library's ray test of one capsule, remembered. A hero and the enemy it fights often stand
// still for frames on end, and the same ray meets the same capsule again and again; the
// library's answer comes from an iterative cast that costs more than all the rest of a ray.
// An answer is kept under every input the test reads, bit for bit (the ray's ends, the
// capsule's pose and make-up, the nearest hit so far, the callback's flags), so a remembered
// answer is the one the test would give again.
#include <array>
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace pounce::phys {

class RayAnswers {
  public:
    // Hands `result` what the library's ray test of this capsule would hand it.
    void testCapsule(const btTransform& from, const btTransform& to, const btCollisionObject* obj,
                     const btCapsuleShape& capsule, btCollisionWorld::RayResultCallback& result);

  private:
    // Every input, as raw bits: rounding can never make two different inputs one.
    struct Key {
        std::array<std::uint32_t, 27> bits{};
        bool operator==(const Key&) const = default;
    };
    struct Answer {
        bool reported = false;
        bool normalInWorld = false;
        btVector3 normal{0, 0, 0};
        btScalar fraction = 0;
    };
    struct Slot {
        bool used = false;
        Key key;
        Answer answer;
    };
    static constexpr std::size_t kSlots = 64;

    std::array<Slot, kSlots> slots_{};
};

}  // namespace pounce::phys

/*
 * Answers ray tests against capsules from a table of earlier results, keyed on the exact bits of
 * the inputs. When the slot holds another key, Bullet's test runs into a Recorder, and its
 * outcome, hit or miss, replaces what was there. Either way a hit then reaches the caller's
 * callback through one replay at the end.
 */
#include "physics/core/ray_answers.h"

#include <cstring>

namespace pounce::phys {

namespace {

// Takes down what the library's test reports, without passing it on yet.
struct Recorder : btCollisionWorld::RayResultCallback {
    int reports = 0;
    bool normalInWorld = false;
    btVector3 normal{0, 0, 0};
    btScalar fraction = 0;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        ++reports;
        normalInWorld = inWorld;
        normal = r.m_hitNormalLocal;
        fraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

template <std::size_t N>
void put(std::array<std::uint32_t, N>& bits, std::size_t& at, float v) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    std::memcpy(&bits[at++], &v, sizeof v);
}

template <std::size_t N>
void put(std::array<std::uint32_t, N>& bits, std::size_t& at, const btVector3& v) {
    // The fourth component of a btVector3 is left out, since stray bits there would make equal
    // inputs look different.
    for (int i = 0; i < 3; ++i)
        put(bits, at, static_cast<float>(v[i]));
}

}  // namespace

void RayAnswers::testCapsule(const btTransform& from, const btTransform& to,
                             const btCollisionObject* obj, const btCapsuleShape& capsule,
                             btCollisionWorld::RayResultCallback& result) {
    static_assert(sizeof(btScalar) == sizeof(float), "the key holds single-precision inputs");
    const btTransform& pose = obj->getWorldTransform();
    Key key;
    std::size_t at = 0;
    // The ray's transforms are pure translations (the walk builds them so).
    put(key.bits, at, from.getOrigin());
    put(key.bits, at, to.getOrigin());
    for (int row = 0; row < 3; ++row)
        put(key.bits, at, pose.getBasis()[row]);
    put(key.bits, at, pose.getOrigin());
    put(key.bits, at, capsule.getRadius());
    put(key.bits, at, capsule.getHalfHeight());
    put(key.bits, at, capsule.getMargin());
    put(key.bits, at, capsule.getLocalScaling());
    // The same ray can hit under one limit and miss under a shorter one, so the limit belongs to
    // the key.
    put(key.bits, at, result.m_closestHitFraction);
    key.bits[at++] = static_cast<std::uint32_t>(capsule.getUpAxis());
    key.bits[at++] = result.m_flags;
    // Three each for from, to, origin and scaling, nine for the basis, three capsule sizes, then
    // limit, axis and flags: 27. put() checks no bounds, so a new input needs a larger array.
    static_assert(sizeof(Key::bits) / sizeof(std::uint32_t) == 27);

    std::uint32_t hash = 2166136261u;
    for (std::uint32_t b : key.bits)
        hash = (hash ^ b) * 16777619u;
    // Different keys may share a slot; the full comparison below keeps one from getting the
    // other's answer.
    Slot& slot = slots_[hash % kSlots];

    if (!(slot.used && slot.key == key)) {
        Recorder recorder;
        recorder.m_closestHitFraction = result.m_closestHitFraction;
        recorder.m_flags = result.m_flags;
        recorder.m_collisionFilterGroup = result.m_collisionFilterGroup;
        recorder.m_collisionFilterMask = result.m_collisionFilterMask;
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(obj), &capsule,
                                        pose, recorder);
        if (recorder.reports > 1) {
            // Not the single answer a convex shape gives: let the library speak for itself.
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(obj), &capsule,
                                            pose, result);
            // Leaves before the slot is written, so its earlier entry stays valid.
            return;
        }
        slot.used = true;
        slot.key = key;
        slot.answer = {recorder.reports == 1, recorder.normalInWorld, recorder.normal,
                       recorder.fraction};
    }
    if (!slot.answer.reported) return;
    // The object is not in the key, so the hit names the current one: two objects with identical
    // inputs can share an answer.
    btCollisionWorld::LocalRayResult hit(obj, nullptr, slot.answer.normal, slot.answer.fraction);
    result.addSingleResult(hit, slot.answer.normalInWorld);
}

}  // namespace pounce::phys

#pragma once
// The game's physics queries. A layer mask has bit n set for layer n; triggers are skipped
// unless asked for. Queries see the world as of now: transforms moved since the last step are
// pushed into it first.
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "physics/collision.h"

namespace pounce {

inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int AllLayers = ~0;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

enum class QueryTriggers { Ignore, Collide };

struct Physics {
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest hit along the ray (direction need not be unit length).
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    // The colliders the closest-hit ray may meet first, told from their shapes without a full
    // cast: its hit is one of `mayBeFirst`, or none when not `surelyMeets`. Cheaper than
    // Raycast, for a check of a line rather than a hit's point; false when only Raycast can
    // tell.
    static bool MayMeetFirst(glm::vec3 origin, glm::vec3 direction,
                             std::vector<Collider*>& mayBeFirst, bool& surelyMeets,
                             float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                             QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Linecast(glm::vec3 start, glm::vec3 end, int layerMask = DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere swept along the ray; surfaces it starts out moving away from do not stop it.
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders within `radius` of the centre, in the order they entered the world.
    static std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius,
                                                int layerMask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    static bool CheckSphere(glm::vec3 centre, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggers triggers = QueryTriggers::Ignore);

    static glm::vec3 gravity();
    static void setGravity(glm::vec3 g);
    static void SyncTransforms();

    // A burst of queries against one moment of the world (a blast's overlap and its rays): the
    // world is brought up to date once when the batch opens, and the queries inside it skip
    // the sync that each would do first. Batches may nest.
    class QueryBatch {
      public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

      private:
        bool wasAuto_ = false;
    };
};

}  // namespace pounce

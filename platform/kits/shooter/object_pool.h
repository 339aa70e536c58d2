#pragma once
// The shooter kit's object pools: copies of a template kept under the pool's object and reused
// instead of being made and removed again (impact marks, rockets...). Pools are numbered by
// their place in `templates`; `sizes` gives how many copies each may hold at once.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/describe.h"
#include "engine/lifetime.h"

namespace pounce {

class ObjectPool : public Component {
  public:
    std::vector<const Template*> templates;
    std::vector<int> sizes;  // a missing or non-positive entry allows one copy

    // A copy from pool `index`, active, at the position and rotation; the oldest copy in use
    // is taken back when the pool is full. With `returnAfter` > 0 it comes back by itself
    // after that many seconds of game time. Null for an index without a template.
    GameObject* Take(int index, glm::vec3 position, glm::quat rotation, float returnAfter = 0.0f);
    // Hands a copy back to pool `index`: it is switched off and put under the pool's object.
    // False (and nothing changes) when the index names no pool or the object is null.
    bool Return(GameObject* object, int index);

    int poolCount() const { return static_cast<int>(templates.size()); }
    int inUse(int index) const;
    int kept(int index) const;  // copies made so far, in use or not

    // The pool of the running scene, or null.
    static ObjectPool* main();

    ~ObjectPool() override;
    void awake() override;
    void onDestroy() override;
    void update() override;

    static void describe(TypeBuilder<ObjectPool>& t);

  private:
    struct Copy {
        Handle<GameObject> object;
        bool inUse = false;
        double takenAt = 0.0;
        double returnAt = 0.0;  // 0: stays out until handed back
    };
    struct Pool {
        std::vector<Copy> copies;
    };
    int capacity(int index) const;
    bool valid(int index) const { return index >= 0 && index < poolCount(); }
    void park(GameObject& object);

    std::vector<Pool> pools_;
    int timed_ = 0;  // copies out with a return time
};

}  // namespace pounce

/*
 * Lends out copies of templates and takes them back. Take() prefers an idle copy, then makes one
 * if there is room, and otherwise reuses the copy taken longest ago; Return() parks a copy under
 * the pool's object, and update() returns those whose time is up. `timed_` counts the copies with
 * a return time, so it must change together with `returnAt`: update() skips its scan when it is
 * zero. Awake pools also list themselves for main() to find.
 */
#include "kits/shooter/object_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace pounce {

namespace {
// Every pool that is awake, oldest first: a scene that replaces another may wake its pool
// before the old one is gone.
std::vector<ObjectPool*>& livePools() {
    static std::vector<ObjectPool*> pools;
    return pools;
}
double now() {
    return Engine::current().time().time;
}
}  // namespace

ObjectPool* ObjectPool::main() {
    // Skipping pools on their way out lets the new scene's pool be found while the old one is
    // still listed ahead of it.
    for (ObjectPool* p : livePools())
        if (!p->pendingRemoval() && p->gameObject().isLive() && !p->gameObject().pendingRemoval())
            return p;
    return nullptr;
}

void ObjectPool::awake() {
    pools_.resize(templates.size());
    livePools().push_back(this);
}

void ObjectPool::onDestroy() {
    std::erase(livePools(), this);
}

ObjectPool::~ObjectPool() {
    // Covers a pool whose onDestroy() did not run; erasing an absent pointer does nothing.
    std::erase(livePools(), this);
}

int ObjectPool::capacity(int index) const {
    const auto i = static_cast<std::size_t>(index);
    // With sizes {5, 0} and three templates, the pools allow 5, 1 and 1 copies.
    return i < sizes.size() && sizes[i] > 0 ? sizes[i] : 1;
}

void ObjectPool::park(GameObject& object) {
    object.SetActive(false);
    if (object.parent() != &gameObject()) object.setParent(&gameObject(), true);
}

GameObject* ObjectPool::Take(int index, glm::vec3 position, glm::quat rotation, float returnAfter) {
    if (!valid(index) || !templates[static_cast<std::size_t>(index)]) return nullptr;
    // `templates` may have grown since awake(), so the pools catch up before being indexed.
    if (pools_.size() < templates.size()) pools_.resize(templates.size());
    auto& copies = pools_[static_cast<std::size_t>(index)].copies;
    // Copies removed by someone else are forgotten.
    std::erase_if(copies, [this](const Copy& c) {
        if (c.object.get()) return false;
        // Without this a vanished copy would stay counted and update() would keep scanning for it.
        if (c.returnAt > 0.0) --timed_;
        return true;
    });
    Copy* pick = nullptr;
    for (Copy& c : copies)
        if (!c.inUse) {
            pick = &c;
            break;
        }
    if (!pick && static_cast<int>(copies.size()) < capacity(index)) {
        GameObject* made =
            Object::Instantiate(templates[static_cast<std::size_t>(index)], position, rotation);
        if (!made) return nullptr;
        park(*made);
        copies.push_back({Handle<GameObject>(made)});
        pick = &copies.back();
    }
    if (!pick) {
        // Reached only when the pool is full, and capacity() is at least 1, so there is a copy to
        // pick.
        pick = &*std::min_element(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
            return a.takenAt < b.takenAt;
        });
    }
    GameObject* object = pick->object.get();
    // A copy taken back early may still carry a return time, which leaves the count before a new
    // one is set.
    if (pick->returnAt > 0.0) --timed_;
    pick->inUse = true;
    pick->takenAt = now();
    // Taken at 12.0 with `returnAfter` 3, the copy is due at 15.0.
    pick->returnAt = returnAfter > 0.0f ? pick->takenAt + returnAfter : 0.0;
    if (pick->returnAt > 0.0) ++timed_;
    // The copy is moved while off, so whatever runs on enabling, such as a FadingDecal resetting
    // its age, finds it in its new place.
    object->SetActive(false);  // a reused copy starts afresh
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    object->SetActive(true);
    return object;
}

bool ObjectPool::Return(GameObject* object, int index) {
    if (!object || !valid(index)) return false;
    if (pools_.size() < templates.size()) pools_.resize(templates.size());
    auto& copies = pools_[static_cast<std::size_t>(index)].copies;
    auto it = std::find_if(copies.begin(), copies.end(),
                           [&](const Copy& c) { return c.object.get() == object; });
    if (it == copies.end()) {
        // An object from elsewhere joins the pool.
        copies.push_back({Handle<GameObject>(object)});
        // push_back may have moved the storage, so the iterator is taken afresh. Joining ignores
        // the capacity, so a pool can hold more than its size.
        it = copies.end() - 1;
    }
    if (it->returnAt > 0.0) --timed_;
    it->inUse = false;
    it->returnAt = 0.0;
    park(*object);
    return true;
}

void ObjectPool::update() {
    if (timed_ <= 0) return;
    const double t = now();
    for (std::size_t i = 0; i < pools_.size(); ++i)
        for (Copy& c : pools_[i].copies)
            if (c.inUse && c.returnAt > 0.0 && t >= c.returnAt)
                if (GameObject* o = c.object.get()) Return(o, static_cast<int>(i));
}

int ObjectPool::inUse(int index) const {
    if (!valid(index) || static_cast<std::size_t>(index) >= pools_.size()) return 0;
    int n = 0;
    for (const Copy& c : pools_[static_cast<std::size_t>(index)].copies)
        if (c.inUse && c.object.get()) ++n;
    return n;
}

int ObjectPool::kept(int index) const {
    if (!valid(index) || static_cast<std::size_t>(index) >= pools_.size()) return 0;
    int n = 0;
    for (const Copy& c : pools_[static_cast<std::size_t>(index)].copies)
        if (c.object.get()) ++n;
    return n;
}

void ObjectPool::describe(TypeBuilder<ObjectPool>& t) {
    t.field("templates", &ObjectPool::templates).field("sizes", &ObjectPool::sizes);
}

}  // namespace pounce

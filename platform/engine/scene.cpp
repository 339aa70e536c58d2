/*
 * Keeps a scene's root objects and an index of its objects by tag, threaded through the objects
 * themselves. Roots enter through adoptRoot, which createRoot also uses, and leave through
 * releaseRoot or tearDown. goLive wakes the roots once; tearDown puts them to sleep, runs the
 * destruction callbacks and empties the scene.
 */
#include "engine/scene.h"

#include "engine/engine.h"

namespace pounce {

GameObject* TagIndex::first(std::string_view tag) const {
    for (const Bucket& b : buckets_)
        if (b.tag == tag) return b.first;
    return nullptr;
}

void TagIndex::add(GameObject& o) {
    std::size_t i = 0;
    while (i < buckets_.size() && buckets_[i].tag != o.tag_)
        ++i;
    if (i == buckets_.size()) buckets_.push_back({o.tag_, nullptr});
    Bucket& b = buckets_[i];
    // Buckets are appended and never erased, so a stored index stays right where a pointer would
    // break when the vector grows.
    o.tagBucket_ = static_cast<int>(i);
    o.tagPrev_ = nullptr;
    o.tagNext_ = b.first;
    if (b.first) b.first->tagPrev_ = &o;
    b.first = &o;
}

void TagIndex::remove(GameObject& o) {
    // A negative index marks an unlisted object, so a second removal does nothing.
    if (o.tagBucket_ < 0) return;
    if (o.tagPrev_)
        o.tagPrev_->tagNext_ = o.tagNext_;
    else
        buckets_[static_cast<std::size_t>(o.tagBucket_)].first = o.tagNext_;
    if (o.tagNext_) o.tagNext_->tagPrev_ = o.tagPrev_;
    o.tagPrev_ = o.tagNext_ = nullptr;
    o.tagBucket_ = -1;
}

Scene::~Scene() = default;

GameObject& Scene::createRoot(std::string name) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *obj;
    adoptRoot(std::move(obj));
    return ref;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) {
    object->linkParent(nullptr);
    object->setScene(this);
    roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == object) {
            auto out = std::move(*it);
            roots_.erase(it);
            return out;
        }
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->pendingRemoval()) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name: when the rest of the path fails under this one, the next is
        // tried.
        if (GameObject* o = r->findChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void Scene::goLive() {
    if (live_) return;
    live_ = true;
    // Indexed, with the size read again each time, so that roots appended during a wake do not
    // break the loop.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->wake();
}

void Scene::tearDown() {
    for (auto& r : roots_)
        r->sleep();
    Engine* engine = Engine::currentOrNull();
    forEachObject([&](GameObject& o) {
        o.pendingRemoval_ = true;
        for (auto& c : o.components()) {
            c->markForRemoval();
            // A component that never awoke gets no onDestroy, but is still marked and reported to
            // the engine.
            if (c->awoken_) c->onDestroy();
            if (engine) engine->componentRemoved(*c);
        }
    });
    live_ = false;
    roots_.clear();
}

}  // namespace pounce

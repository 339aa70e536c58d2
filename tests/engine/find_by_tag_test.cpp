// Finding objects by tag answers as a depth-first search over the running scene's active
// objects would, however objects are retagged, moved, switched off and removed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace pounce {
namespace {

const char* const kTags[] = {"Player", "Enemy", "Untagged"};

void searchActive(GameObject& o, const std::string& tag, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy() || o.pendingRemoval()) return;
    if (o.tag() == tag) out.push_back(&o);
    for (const auto& c : o.children())
        searchActive(*c, tag, out);
}

// What the game expects: every active object of the running scene with the tag, in scene order.
std::vector<GameObject*> expected(Engine& engine, const std::string& tag) {
    std::vector<GameObject*> out;
    if (Scene* s = engine.scenes().activeScene())
        for (const auto& r : s->roots())
            searchActive(*r, tag, out);
    return out;
}

std::string checkAllTags(Engine& engine) {
    for (const char* tag : kTags) {
        const std::vector<GameObject*> want = expected(engine, tag);
        if (Object::FindGameObjectsWithTag(tag) != want) return std::string("all of ") + tag;
        if (Object::FindWithTag(tag) != (want.empty() ? nullptr : want.front())) return tag;
    }
    return "";
}

// Checks the answers while its object is being removed (the search passes over departing
// objects).
struct CheckOnDestroy : Component {
    std::vector<std::string>* failures = nullptr;
    void onDestroy() override {
        if (std::string f = checkAllTags(Engine::current()); !f.empty())
            failures->push_back("while removing: " + f);
    }
};

TEST(FindByTag, AnswersAsTheSceneOrderSearchThroughEveryChange) {
    Engine engine;
    engine.scenes().startEmpty();
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    std::vector<std::string> failures;
    std::vector<Handle<GameObject>> objects;
    auto alive = [&] {
        std::vector<GameObject*> out;
        for (auto& h : objects)
            if (GameObject* o = h.get(); o && !o->pendingRemoval()) out.push_back(o);
        return out;
    };
    for (int step = 0; step < 3000; ++step) {
        std::vector<GameObject*> live = alive();
        const std::size_t action = live.size() < 4 ? 0 : pick(7);
        GameObject* o = live.empty() ? nullptr : live[pick(live.size())];
        switch (action) {
            case 0: {  // a new root or child, sometimes tagged before it joins
                GameObject& made = o && pick(2) ? o->createChild("c") : engine.createObject("r");
                made.setTag(kTags[pick(3)]);
                made.addComponent<CheckOnDestroy>().failures = &failures;
                objects.emplace_back(&made);
                break;
            }
            case 1:
                o->setTag(kTags[pick(3)]);
                break;
            case 2:
            case 3:
                o->SetActive(!o->activeSelf());
                break;
            case 4: {
                GameObject* to = pick(3) ? live[pick(live.size())] : nullptr;
                o->setParent(to, pick(2) == 0);  // a move that would make a cycle is refused
                break;
            }
            case 5:
                engine.destroy(o);
                break;
            default:
                engine.frame();  // removals happen here
                break;
        }
        if (std::string f = checkAllTags(engine); !f.empty())
            failures.push_back("step " + std::to_string(step) + ": " + f);
        if (failures.size() > 5) break;
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
    // The scene goes away: no object is found in it, none is left listed.
    engine.scenes().startEmpty();
    for (const char* tag : kTags)
        EXPECT_EQ(Object::FindWithTag(tag), nullptr);
}

}  // namespace
}  // namespace pounce

#include "kits/minimap/minimap.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace pounce {

void MiniMap::lateUpdate() {
    const int index = selectedIndex ? selectedIndex() : 0;
    if (index < 0 || index >= static_cast<int>(playerTransforms.size())) {
        // A character the map has no entry for: follow nobody rather than the wrong one.
        if (index != reportedIndex_)
            Debug::LogWarning("MiniMap: no player transform for character " +
                              std::to_string(index) + " (the map has " +
                              std::to_string(playerTransforms.size()) + ")");
        reportedIndex_ = index;
        target_ = nullptr;
        trackedIndex_ = -1;
        return;
    }
    Ref<Transform>& entry = playerTransforms[static_cast<std::size_t>(index)];
    if (!entry) {
        // An empty entry takes the main camera, the way the package finds a player it was
        // not given.
        if (GameObject* camera = Object::FindWithTag("MainCamera")) entry = &camera->transform();
    }
    target_ = entry;
    trackedIndex_ = entry ? index : -1;
    if (target_ && mapCamera) {
        const glm::vec3 p = target_->position();
        mapCamera->setPosition({p.x, height, p.z});
    }
}

void MiniMap::describe(TypeBuilder<MiniMap>& t) {
    t.field("playerTransforms", &MiniMap::playerTransforms)
        .field("mapCamera", &MiniMap::mapCamera)
        .field("height", &MiniMap::height)
        .property("target", &MiniMap::target)
        .property("trackedIndex", &MiniMap::trackedIndex);
}

}  // namespace pounce

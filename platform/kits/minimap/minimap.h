#pragma once
// The minimap package: an overhead map camera that follows the player. A game that swaps
// between several player characters keeps one player transform per character index here; the
// map follows the entry at the index the game reports through `selectedIndex`.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/describe.h"

namespace pounce {

class MiniMap : public Component {
  public:
    std::vector<Ref<Transform>> playerTransforms;  // one per character index; empty ones allowed
    Ref<Transform> mapCamera;                      // follows the tracked player from above
    float height = 40.0f;                          // world y of the map camera

    // The game's selected character index. The package cannot know the game, so the game
    // fills this when it registers its types; unset, the map follows entry 0.
    static inline std::function<int()> selectedIndex;

    Ref<Transform> target() const { return target_; }
    int trackedIndex() const { return trackedIndex_; }

    void lateUpdate() override;
    static void describe(TypeBuilder<MiniMap>& t);

  private:
    Ref<Transform> target_;
    int trackedIndex_ = -1;
    int reportedIndex_ = -1;  // the last index logged as missing, so it is logged once
};

}  // namespace pounce

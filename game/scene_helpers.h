#pragma once
// Small scene calls that many of the game's components make.
#include <algorithm>
#include <vector>

#include "engine/ref.h"

namespace pounce {
class AudioSource;
class GameObject;
class Text;
struct AudioClip;
}  // namespace pounce

namespace pounce::game {

// Switches an object on or off; a reference the scene left unset is skipped.
void setActive(GameObject* object, bool active);
void setAll(const std::vector<Ref<GameObject>>& objects, bool active);

// The audio source of the running scene's object named "Main Camera", where menus and levels
// play their clicks; null when there is none.
AudioSource* mainCameraAudio();

// Puts the clip into the source and plays it; nothing without a source.
void playClip(AudioSource* source, const AudioClip* clip);

// Shows a count in a label as std::to_string writes it ("500"), or two as "12/120". Counters are
// shown every frame and mostly read as before: the text is put together without building
// strings, and written only when it changes.
void showCount(Text& label, long long count);
void showCount(Text& label, long long first, long long second);

// The share of the way toward a target that one blend step goes (a rate times the frame time, a
// damping): never past the target, never away from it, whatever the tuning value.
inline float blendFactor(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace pounce::game

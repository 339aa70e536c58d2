/*
 * Wraps common scene calls with null checks, so that callers can pass references the scene left
 * unset.
 */
#include "game/scene_helpers.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace pounce::game {

void setActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void setAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (GameObject* o : objects)
        setActive(o, active);
}

AudioSource* mainCameraAudio() {
    GameObject* camera = Object::Find("Main Camera");
    return camera ? camera->getComponent<AudioSource>() : nullptr;
}

void playClip(AudioSource* source, const AudioClip* clip) {
    if (!source) return;
    // The clip stays assigned to the source after playing, replacing whatever clip it held before.
    source->clip = clip;
    source->Play();
}

}  // namespace pounce::game

/*
 * Small helpers that spare the game's components repeated null checks and text building. The count
 * functions format into a stack buffer and pass through show, which touches the label only when
 * its text differs.
 */
#include "game/scene_helpers.h"

#include <charconv>
#include <string_view>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui.h"

namespace pounce::game {

void setActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void setAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (GameObject* o : objects)
        setActive(o, active);
}

namespace {
// Room for the longest whole number ("-9223372036854775808"), and for two and a slash.
constexpr std::size_t kNumberRoom = 20;
// That is 41 characters; std::to_chars writes no terminating zero, so none is counted.
constexpr std::size_t kCountRoom = 2 * kNumberRoom + 1;

void show(Text& label, const char* begin, const char* end) {
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    if (label.text != text) label.text.assign(text);
}
}  // namespace

void showCount(Text& label, long long count) {
    char buffer[kCountRoom];
    show(label, buffer, std::to_chars(buffer, buffer + kCountRoom, count).ptr);
}

void showCount(Text& label, long long first, long long second) {
    char buffer[kCountRoom];
    // Limiting the first number to 20 characters leaves room for the slash and 20 more. For 3 and
    // 10 the label reads "3/10".
    char* end = std::to_chars(buffer, buffer + kNumberRoom, first).ptr;
    *end++ = '/';
    show(label, buffer, std::to_chars(end, buffer + kCountRoom, second).ptr);
}

AudioSource* mainCameraAudio() {
    GameObject* camera = Object::Find("Main Camera");
    return camera ? camera->getComponent<AudioSource>() : nullptr;
}

// Replaces the clip held by the source, so a source shared with other sounds loses its earlier
// one.
void playClip(AudioSource* source, const AudioClip* clip) {
    if (!source) return;
    source->clip = clip;
    source->Play();
}

}  // namespace pounce::game

/*
 * Holds one current message and its countdown: the game's static call sets both, each frame start
 * runs the time down, and a label component copies the text in its late update while time is left.
 * Game call and component reach the system through one lookup that gives null without an engine; a
 * message is then dropped and reads give empty text.
 */
#include "kits/message/screen_message.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace pounce {

namespace {
MessageSystem* messages() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<MessageSystem>() : nullptr;
}
}  // namespace

void MessageSystem::show(std::string text, double seconds) {
    text_ = std::move(text);
    remaining_ = seconds;
    ++shown_;
    Engine::current().trace().event("message", {{"text", text_}});
}

void MessageSystem::frameStart(double unscaledDt) {
    // A message posted with zero or negative seconds still counts as shown but is never visible.
    if (remaining_ > 0.0) remaining_ -= unscaledDt;
}

void ScreenMessage::Show(const std::string& text, double seconds) {
    if (MessageSystem* m = messages()) m->show(text, seconds);
}

// The last text stays readable after its time is up; only visible() tells whether it is showing.
std::string OnScreenMessage::text() const {
    const MessageSystem* m = messages();
    return m ? m->text() : std::string();
}

bool OnScreenMessage::visible() const {
    const MessageSystem* m = messages();
    return m && m->visible();
}

void OnScreenMessage::lateUpdate() {
    if (!label) return;
    const MessageSystem* m = messages();
    if (m && m->visible()) {
        if (label->text != m->text()) label->text = m->text();
    } else if (!label->text.empty()) {
        label->text.clear();
    }
}

void OnScreenMessage::describe(TypeBuilder<OnScreenMessage>& t) {
    t.field("label", &OnScreenMessage::label)
        .property("text", &OnScreenMessage::text)
        .property("visible", &OnScreenMessage::visible);
}

}  // namespace pounce

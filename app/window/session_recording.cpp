/*
 * Turns what happens in the window into replay requests and hands them to the recorder. open comes
 * first and writes down the state the session began from; after that each listener call adds one
 * request, and frameDone tells the recorder that a frame has ended. The requests share one
 * structure, in which each kind fills just the fields it needs.
 */
#include "window/session_recording.h"

#include "folder_fingerprint.h"
#include "session.h"

namespace pounce::app {

using replay::Request;

bool SessionRecording::open(Session& session, const std::string& file, const std::string& script,
                            std::string& error) {
    const SessionOptions& o = session.options();
    replay::Start start;
    start.contentFingerprint = folderFingerprint(o.contentDir);
    start.seed = o.seed;
    start.frameTime = o.frameTime;
    start.scene = o.scene;
    // Overrides are kept as their text, in the order the session holds them.
    for (const ContentOverride& set : o.overrides)
        start.sets.push_back(set.text);
    // These are the values from the session's start, not what the store holds by now.
    start.store = session.storeValuesAtStart();
    // The engine's frame count at this moment, which need not be zero when recording begins.
    start.firstFrame = session.engine().time().frameCount;
    start.script = script;
    return recorder_.open(session.engine(), file, start, error);
}

namespace {

// Fields not passed here keep the defaults of Request; callers set the rarer ones, such as code,
// afterwards.
Request request(Request::Kind kind, std::string name, bool down = false, float value = 0.0f) {
    Request r;
    r.kind = kind;
    r.name = std::move(name);
    r.down = down;
    r.value = value;
    return r;
}

}  // namespace

void SessionRecording::key(KeyCode k, bool down) {
    recorder_.add(request(Request::Kind::Key, keyName(k), down));
}

void SessionRecording::mouseButton(int button, bool down) {
    // A mouse button is told by its number in code, so the name stays empty.
    Request r = request(Request::Kind::Mouse, "", down);
    r.code = button;
    recorder_.add(std::move(r));
}

void SessionRecording::axis(const std::string& name, float value) {
    recorder_.add(request(Request::Kind::Axis, name, false, value));
}

void SessionRecording::button(const std::string& name, bool down) {
    recorder_.add(request(Request::Kind::Button, name, down));
}

// The object's path travels in name for every kind; the switch adds the state, value or movement
// where the kind has one. A Slide to 0.5, for example, stores 0.5 in value and leaves down and by
// alone.
void SessionRecording::widget(const view::UiAction& a, const std::string& objectPath) {
    using K = view::UiAction::Kind;
    Request r;
    r.name = objectPath;
    switch (a.kind) {
        case K::Press:
            r.kind = Request::Kind::Press;
            break;
        case K::Toggle:
            r.kind = Request::Kind::Toggle;
            r.down = a.on;
            break;
        case K::Slide:
            r.kind = Request::Kind::Slide;
            r.value = a.value;
            break;
        case K::BeginDrag:
            r.kind = Request::Kind::BeginDrag;
            break;
        case K::Drag:
            r.kind = Request::Kind::Drag;
            r.by[0] = a.by.x;
            r.by[1] = a.by.y;
            r.by[2] = a.by.z;
            break;
        case K::EndDrag:
            r.kind = Request::Kind::EndDrag;
            break;
    }
    recorder_.add(std::move(r));
}

void SessionRecording::quit() {
    recorder_.add(request(Request::Kind::Quit, ""));
}

}  // namespace pounce::app

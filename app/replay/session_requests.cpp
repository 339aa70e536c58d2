/*
 * Links a running engine to a recording in both directions. The recorder stamps each request with
 * the current frame and writes a fingerprint of the trace at regular frames; the replayer applies
 * the same requests at the end of the same frames and compares its own fingerprint with the
 * recorded ones. Both use `RunFingerprint`, so a change in what it takes in makes older recordings
 * look different. The recorder has to be opened before it writes anything, and the replayer works
 * through its lists once, from front to back.
 */
#include "replay/session_requests.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce::app::replay {

// The listener holds its own share of the state, so it stays valid even if this object is moved or
// destroyed before the engine's trace.
RunFingerprint::RunFingerprint(Engine& engine) : state_(std::make_shared<Fnv>()) {
    engine.trace().addListener(
        [state = state_](const std::string& kind, const nlohmann::json& data) {
            // These two kinds are left out, so they may differ between the recorded run and the
            // replay without counting as a divergence.
            if (kind == "positions" || kind == "script") return;
            state->add(kind);
            state->add(data.dump());
        });
}

// The number of frames in about one second: a step of 1/60 gives 60. Rounding absorbs the small
// error of the division. A step of 5 seconds would round to 0, and the lower limit of 1 keeps the
// remainder in `frameDone` from dividing by zero.
std::int64_t checkpointEvery(double frameTime) {
    return std::max<std::int64_t>(1, std::llround(1.0 / frameTime));
}

bool SessionRecorder::open(Engine& engine, const std::string& file, const Start& start,
                           std::string& error) {
    engine_ = &engine;
    file_ = file;
    every_ = checkpointEvery(start.frameTime);
    first_ = start.firstFrame;
    if (!writer_.open(file, start, error)) return false;
    fingerprint_.emplace(engine);
    return true;
}

void SessionRecorder::add(Request r) {
    if (!engine_) return;
    // Whatever frame the caller put in is replaced by the engine's own count.
    r.frame = engine_->time().frameCount;
    writer_.add(r);
}

void SessionRecorder::frameDone() {
    if (!engine_) return;
    const std::int64_t frame = engine_->time().frameCount;
    // Counted from the first frame and not from 0: starting at 10 with 60 frames between,
    // checkpoints fall on 70, 130 and so on.
    if ((frame - first_) % every_ == 0) writer_.checkpoint({frame, fingerprint_->value()});
}

bool SessionRecorder::finish(std::string& error) {
    // With nothing open there is nothing to lose, so this counts as success; a second call ends
    // here too.
    if (!engine_ || !writer_.isOpen()) return true;
    const std::int64_t frame = engine_->time().frameCount;
    // The end's own checkpoint, so that a replay is checked to its last frame.
    if ((frame - first_) % every_ != 0) writer_.checkpoint({frame, fingerprint_->value()});
    if (writer_.finish(frame)) return true;
    error = fmt::format("the recording {} could not be written completely", file_);
    return false;
}

// Input and quit requests go straight to the engine and return true. Widget requests look up an
// object by its path in the active scene, and false means that the scene, the object or the
// component was not there.
bool applyRequest(Engine& engine, const Request& r) {
    using Kind = Request::Kind;
    // May be null when the game has no such system; the engine's own input is then the only one
    // set.
    auto* layer = engine.system<VirtualInputSystem>();
    switch (r.kind) {
        case Kind::Key:
            if (auto key = keyFromName(r.name)) engine.input().setKey(*key, r.down);
            return true;
        case Kind::Mouse:
            engine.input().setMouseButton(r.code, r.down);
            return true;
        case Kind::Axis:
            if (layer) layer->setAxis(r.name, r.value);
            engine.input().setAxis(r.name, r.value);
            return true;
        case Kind::Button:
            if (layer) layer->setButton(r.name, r.down);
            engine.input().setButton(r.name, r.down);
            return true;
        case Kind::Quit:
            engine.application().quit();
            return true;
        default:
            break;
    }
    Scene* scene = engine.scenes().activeScene();
    GameObject* object = scene ? scene->find(r.name) : nullptr;
    if (!object) return false;
    switch (r.kind) {
        case Kind::Press:
            // The comma runs the call first and then returns true; the widget requests below do
            // the same.
            if (auto* b = object->getComponent<Button>()) return b->press(), true;
            break;
        case Kind::Toggle:
            if (auto* t = object->getComponent<Toggle>()) return t->setIsOn(r.down), true;
            break;
        case Kind::Slide:
            if (auto* s = object->getComponent<Slider>()) return s->setValue(r.value), true;
            break;
        case Kind::BeginDrag:
            if (auto* d = object->getComponent<DragArea>()) return d->BeginDrag(), true;
            break;
        case Kind::Drag:
            if (auto* d = object->getComponent<DragArea>())
                return d->DragBy({r.by[0], r.by[1], r.by[2]}), true;
            break;
        case Kind::EndDrag:
            if (auto* d = object->getComponent<DragArea>()) return d->EndDrag(), true;
            break;
        default:
            break;
    }
    return false;
}

Replayer::Replayer(Engine& engine, Recording recording)
    : engine_(engine), rec_(std::move(recording)), fingerprint_(engine) {
    // Without a recorded end the last request's frame stands in for it. That is the latest one, as
    // frames never go down in the file. With no requests either, the replay is finished at its
    // first frame.
    last_ = rec_.lastFrame
                ? *rec_.lastFrame
                : (rec_.requests.empty() ? rec_.start.firstFrame : rec_.requests.back().frame);
    // If the very first checkpoint fails, the divergence is reported as lying between the first
    // frame and that checkpoint.
    lastMet_ = rec_.start.firstFrame;
}

void Replayer::frameEnd() {
    const std::int64_t frame = engine_.time().frameCount;
    // Takes each request once, by a cursor that never goes back. Requests come before the
    // checkpoints below, so what they trace at once is already in the fingerprint compared there.
    while (nextRequest_ < rec_.requests.size() && rec_.requests[nextRequest_].frame <= frame) {
        const Request& r = rec_.requests[nextRequest_++];
        if (r.frame < frame) continue;  // a frame this run never ended (it started later)
        // The count goes up only when the request failed, and the text is kept only for the first
        // failure.
        if (!applyRequest(engine_, r) && missed_++ == 0)
            firstMissed_ = fmt::format("frame {}: \"{}\"", r.frame, r.name);
    }
    while (nextCheck_ < rec_.checkpoints.size() && rec_.checkpoints[nextCheck_].frame <= frame) {
        const Checkpoint& c = rec_.checkpoints[nextCheck_++];
        // The fingerprint covers the run from its start, so after one mismatch later checkpoints
        // say nothing new; they are only passed over.
        if (divergence_) continue;
        // A checkpoint whose frame has gone by counts as missed too. If 60 and 120 were met and
        // 180 is not, the divergence is 120 to 180.
        if (c.frame == frame && c.fingerprint == fingerprint_.value())
            lastMet_ = frame;
        else
            divergence_ = Divergence{lastMet_, c.frame};
    }
}

bool Replayer::finished() const {
    return engine_.time().frameCount >= last_;
}

}  // namespace pounce::app::replay

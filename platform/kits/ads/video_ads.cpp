/*
 * Plays one video at a time from a map of named placements. Initialize, setReady and show only
 * queue ready notices, failed shows or the current show, stamped with a frame; frameUpdate
 * delivers them in a later frame, in the order ready notices, failures, then start and finish.
 * Removed listeners are blanked, and unusable entries are skipped in delivery and erased at the
 * end of frameUpdate, so callbacks may add and remove listeners.
 */
#include "kits/ads/video_ads.h"

#include <algorithm>

#include "engine/engine.h"
#include "kits/ads/ad_event.h"

namespace pounce::ads {

namespace {

// Keeps rounding in the clock from holding the end of a video back by a frame.
constexpr double kEpsilon = 1e-9;

// Null when no engine is current; the game's calls then do nothing and IsReady answers false.
VideoAdsSystem* sdk() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<VideoAdsSystem>() : nullptr;
}

}  // namespace

const char* showResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "?";
}

// ---- the game's calls ----

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
    if (VideoAdsSystem* s = sdk()) s->initialize(gameId, testMode);
}
bool VideoAds::IsReady() {
    return IsReady(defaultPlacement);
}
bool VideoAds::IsReady(const std::string& placementId) {
    VideoAdsSystem* s = sdk();
    return s && s->isReady(placementId);
}
// Passes named as false, which leaves the placement out of the ad.show trace. Naming the default
// placement explicitly shows the same video but traces its name.
void VideoAds::Show() {
    if (VideoAdsSystem* s = sdk()) s->show(defaultPlacement, false);
}
void VideoAds::Show(const std::string& placementId) {
    if (VideoAdsSystem* s = sdk()) s->show(placementId, true);
}
void VideoAds::AddListener(VideoAdsListener* listener, Component* owner) {
    if (VideoAdsSystem* s = sdk()) s->addListener(listener, owner);
}
void VideoAds::RemoveListener(VideoAdsListener* listener) {
    if (VideoAdsSystem* s = sdk()) s->removeListener(listener);
}

// ---- the network ----

VideoAdsSystem::VideoAdsSystem(Engine& engine) : engine_(engine) {
    // Set directly instead of through setReady, so no notice is queued before Initialize.
    placements_[VideoAds::defaultPlacement] = true;
    placements_["rewardedVideo"] = true;
}

void VideoAdsSystem::setReady(bool ready) {
    for (auto& [name, r] : placements_) {
        // Only a change from unready to ready queues a notice; a placement that is already ready
        // gets none.
        if (ready && !r) announce(name);
        r = ready;
    }
}

void VideoAdsSystem::setReady(const std::string& placementId, bool ready) {
    // An unknown name is inserted as false, so making it ready counts as a change and is
    // announced.
    bool& r = placements_[placementId];
    if (ready && !r) announce(placementId);
    r = ready;
}

bool VideoAdsSystem::isReady(const std::string& placementId) const {
    if (showing_.active) return false;
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second;
}

// Applies the same test as toListeners, because removed or ownerless-by-now entries can remain in
// the list until the end of frameUpdate.
std::size_t VideoAdsSystem::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(),
        [](const Listener& l) { return l.listener && ownerCallable(l.owned, l.owner); }));
}

void VideoAdsSystem::initialize(const std::string& gameId, bool testMode) {
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    engine_.trace().event("ad.init",
                          {{"sdk", "video"}, {"gameId", gameId}, {"testMode", testMode}});
    for (auto& [name, r] : placements_)
        if (r) announce(name);
}

// A placement is queued once, but the frame stamp is shared and moves with every call: a notice
// from frame 7 and another made in frame 8 before the update both go out in frame 9.
void VideoAdsSystem::announce(const std::string& placementId) {
    if (std::find(announce_.begin(), announce_.end(), placementId) == announce_.end())
        announce_.push_back(placementId);
    announceFrame_ = engine_.time().frameCount;
}

void VideoAdsSystem::show(const std::string& placementId, bool named) {
    if (!isReady(placementId)) {
        std::string message;
        // Tested first because a running video makes isReady false for every placement, so the
        // other two messages would give the wrong reason.
        if (showing_.active)
            message = "Another video is showing; " + placementId + " cannot be shown";
        else if (!placements_.count(placementId))
            message = "Placement " + placementId + " does not exist";
        else
            message = "Placement " + placementId + " is not ready";
        failures_.push_back({placementId, std::move(message), engine_.time().frameCount});
        return;
    }
    // Values follow the field order of Showing: active, started, placement, named, since,
    // sinceFrame. The isReady check above ensures that no running show is overwritten.
    showing_ = {
        true, false, placementId, named, engine_.time().unscaledTime, engine_.time().frameCount};
    shown_ += 1;
    nlohmann::json data = {{"kind", "video"}};
    if (named) data["placement"] = placementId;
    engine_.trace().event("ad.show", std::move(data));
}

void VideoAdsSystem::addListener(VideoAdsListener* listener, Component* owner) {
    if (!listener) return;
    // An entry left by a removed owner at the same address is not this listener.
    std::erase_if(listeners_, [&](const Listener& l) {
        // Nothing is erased during a delivery, since toListeners walks by index and would skip the
        // entry that moved down. A stale entry left for now is skipped by its owner check and
        // erased at the end of frameUpdate.
        return l.listener == listener && !ownerCallable(l.owned, l.owner) && delivering_ == 0;
    });
    // Adding a listener twice keeps the first entry and its owner, so each notice reaches it once.
    for (const Listener& l : listeners_)
        if (l.listener == listener && ownerCallable(l.owned, l.owner)) return;
    listeners_.push_back({listener, owner != nullptr, Handle<Component>(owner)});
}

// Blanks the entry instead of erasing it: a delivery in progress keeps its positions and won't
// call this listener again.
void VideoAdsSystem::removeListener(VideoAdsListener* listener) {
    for (Listener& l : listeners_)
        if (l.listener == listener) l.listener = nullptr;
}

template <class F>
void VideoAdsSystem::toListeners(F&& f) {
    ++delivering_;
    // Fixed before the first call, so a listener added by a callback waits for the next delivery.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
        // Not to be used after f returns: a callback that adds a listener may reallocate the
        // vector and leave this reference dangling.
        const Listener& l = listeners_[i];
        if (!l.listener || !ownerCallable(l.owned, l.owner)) continue;
        f(*l.listener);
    }
    --delivering_;
}

void VideoAdsSystem::frameUpdate(double) {
    const long long frame = engine_.time().frameCount;

    if (!announce_.empty() && frame > announceFrame_) {
        std::vector<std::string> notices;
        // Emptied before the callbacks, so a notice queued by one of them waits for a later frame
        // instead of changing the list being walked.
        notices.swap(announce_);
        for (const std::string& p : notices) {
            auto it = placements_.find(p);
            // A placement made unready after its notice was queued is not announced.
            if (it == placements_.end() || !it->second) continue;
            engine_.trace().event("ad.ready", {{"placement", p}, {"listeners", listenerCount()}});
            toListeners([&](VideoAdsListener& l) { l.OnVexaAdsReady(p); });
        }
    }

    if (!failures_.empty()) {
        // Due failures are moved out before any callback runs, because a listener may call Show
        // and append to failures_.
        std::vector<Failure> due;
        std::erase_if(failures_, [&](Failure& f) {
            // A Show that fails in this frame has a stamp equal to frame, so it stays queued until
            // the next one.
            if (f.frame >= frame) return false;
            due.push_back(std::move(f));
            return true;
        });
        for (const Failure& f : due) {
            engine_.trace().event(
                "ad.show.fail",
                {{"kind", "video"}, {"placement", f.placement}, {"message", f.message}});
            toListeners([&](VideoAdsListener& l) { l.OnVexaAdsDidError(f.message); });
            toListeners([&](VideoAdsListener& l) {
                l.OnVexaAdsDidFinish(f.placement, ShowResult::Failed);
            });
        }
    }

    if (showing_.active) {
        if (!showing_.started && frame > showing_.sinceFrame) {
            showing_.started = true;
            const std::string p = showing_.placement;
            engine_.trace().event("ad.start", {{"kind", "video"}, {"placement", p}});
            toListeners([&](VideoAdsListener& l) { l.OnVexaAdsDidStart(p); });
        }
        // Tested after the start block, not instead of it: with Show at 5.0 and the next frame at
        // 6.2, listeners get the start and then the finish in one update.
        if (showing_.active && showing_.started &&
            engine_.time().unscaledTime >= showing_.since + showSeconds - kEpsilon) {
            // Copied out because the reset below clears the placement that the trace and the
            // listeners still need.
            const std::string p = showing_.placement;
            // Read at the end of the video, so a setResult made while it plays decides its
            // outcome.
            const ShowResult r = result_;
            showing_ = {};  // off screen before the listeners hear of it: they may show another
            engine_.trace().event("ad.close", {{"kind", "video"},
                                               {"placement", p},
                                               {"result", showResultName(r)},
                                               {"listeners", listenerCount()}});
            toListeners([&](VideoAdsListener& l) { l.OnVexaAdsDidFinish(p, r); });
        }
    }

    // Runs after the last delivery of the frame, when no index into listeners_ is in use.
    std::erase_if(listeners_, [](const Listener& l) {
        return !l.listener || !ownerCallable(l.owned, l.owner);
    });
}

}  // namespace pounce::ads

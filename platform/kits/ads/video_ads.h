#pragma once
// The video ads SDK stand-in ("Vexa" video ads): a default placement and named placements
// such as "rewardedVideo", listeners with ready, error, start and finish callbacks, served by a
// headless network that the VideoAdsSystem runs on the frame loop.
//
// Behaviour (see also DESIGN.md, "Scenario scripts"):
// - Placements "video" (the default placement) and "rewardedVideo" exist and are ready from the
//   start of the run; Initialize is recorded (trace "ad.init") but not required. Scripts make
//   every placement, or one named placement, ready or unready; naming an unknown placement
//   creates it. An unknown placement is not ready.
// - While a video is on screen no placement is ready (one screen, one video).
// - A shown video starts at the next frame (OnVexaAdsDidStart) and ends one second of unscaled
//   time after Show with the result set by setResult (default Finished, in force until changed):
//   OnVexaAdsDidFinish(placement, result) for every listener.
// - Show of a placement that is not ready shows nothing: at the next frame the listeners get
//   OnVexaAdsDidError(message), then OnVexaAdsDidFinish(placement, Failed).
// - Ready notices (OnVexaAdsReady) go out at the next frame after Initialize, for every ready
//   placement, and at the next frame after a placement has been made ready again.
// - Callbacks run on the main thread from VideoAdsSystem::frameUpdate, never inside Show or
//   Initialize. A listener added with a component as its owner is never called once that
//   component is being removed; RemoveListener takes a listener off at once.
// - Trace events: "ad.init", "ad.ready", "ad.show" {kind "video", placement when one is named},
//   "ad.show.fail", "ad.start", "ad.close" {result}; "ad.show" is the narration's line.
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/lifetime.h"
#include "engine/system.h"

namespace pounce {
class Engine;
}

namespace pounce::ads {

enum class ShowResult { Failed, Skipped, Finished };
const char* showResultName(ShowResult r);

class VideoAdsListener {
  public:
    virtual ~VideoAdsListener() = default;
    virtual void OnVexaAdsReady(const std::string& placementId) = 0;
    virtual void OnVexaAdsDidError(const std::string& message) = 0;
    virtual void OnVexaAdsDidStart(const std::string& placementId) = 0;
    virtual void OnVexaAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

// The game's calls.
struct VideoAds {
    static inline const std::string defaultPlacement = "video";

    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsReady();  // the default placement
    static bool IsReady(const std::string& placementId);
    static void Show();  // the default placement
    static void Show(const std::string& placementId);

    // A listener that is a component: called only while that component is alive and not
    // being removed.
    template <class L>
    requires std::is_base_of_v<Component, L> && std::is_base_of_v<VideoAdsListener, L>
    static void AddListener(L* listener) {
        AddListener(static_cast<VideoAdsListener*>(listener), static_cast<Component*>(listener));
    }
    // `owner` null: the listener must be removed before it goes away.
    static void AddListener(VideoAdsListener* listener, Component* owner);
    static void RemoveListener(VideoAdsListener* listener);
};

class VideoAdsSystem : public System {
  public:
    explicit VideoAdsSystem(Engine& engine);

    // Every placement that exists; placements made ready again are announced at the next frame.
    void setReady(bool ready);
    void setReady(const std::string& placementId, bool ready);
    void setResult(ShowResult result) { result_ = result; }
    ShowResult result() const { return result_; }

    bool isReady(const std::string& placementId) const;
    bool showing() const { return showing_.active; }
    int videosShown() const { return shown_; }
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    // Listeners that could still be called.
    std::size_t listenerCount() const;

    double showSeconds = 1.0;  // unscaled

    void frameUpdate(double dt) override;

    // Used by VideoAds.
    void initialize(const std::string& gameId, bool testMode);
    void show(const std::string& placementId, bool named);
    void addListener(VideoAdsListener* listener, Component* owner);
    void removeListener(VideoAdsListener* listener);

  private:
    struct Listener {
        VideoAdsListener* listener = nullptr;  // null once removed
        bool owned = false;
        Handle<Component> owner;
    };
    struct Showing {
        bool active = false;
        bool started = false;
        std::string placement;
        bool named = false;
        double since = 0.0;
        long long sinceFrame = 0;
    };
    struct Failure {
        std::string placement;
        std::string message;
        long long frame = 0;
    };
    template <class F>
    void toListeners(F&& f);
    void announce(const std::string& placementId);

    Engine& engine_;
    std::map<std::string, bool> placements_;
    std::vector<Listener> listeners_;
    std::vector<std::string> announce_;  // pending ready notices, in order
    long long announceFrame_ = 0;
    std::vector<Failure> failures_;
    Showing showing_;
    ShowResult result_ = ShowResult::Finished;
    int shown_ = 0;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    int delivering_ = 0;
};

}  // namespace pounce::ads

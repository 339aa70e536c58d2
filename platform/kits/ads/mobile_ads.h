#pragma once
// The mobile ads SDK stand-in: interstitials, banner views and rewarded ads, served by a
// headless "network" that the MobileAdsSystem runs on the frame loop.
//
// Behaviour (see also DESIGN.md, "Scenario scripts"):
// - By default the network is good: a load completes one second of unscaled time after its
//   request, and a shown interstitial or rewarded ad closes one second (unscaled) after Show.
// - Scripts and tests change the fill of interstitials and of rewarded ads separately:
//   Fill::Ready makes pending and later loads succeed at the next frame; Fill::Unready makes
//   them fail at the next frame with the message "No fill". Ads that have loaded already stay
//   loaded. Banners always load on the default network, one second after the request.
// - A rewarded ad pays, when it closes, the reward set with setReward (default 10 "coins"),
//   which stays in force until it is changed.
// - Initialize is recorded (trace "ad.init") but not required: the stand-in serves ads either way.
// - Every callback is delivered on the main thread from MobileAdsSystem::frameUpdate, never
//   inside the call that caused it: Show() returns before OnAdOpening runs.
// - An ad object is released by Destroy() or by its destructor: from then on it is not loaded,
//   cannot be shown and calls nobody back. A released ad that is on screen stays there until
//   its second is over (trace "ad.close"), then the SDK forgets it.
// - Trace events: "ad.init", "ad.request", "ad.load" {ok, message?}, "ad.show", "ad.show.fail",
//   "ad.open", "ad.reward", "ad.close", "ad.destroy"; each has "kind" (interstitial, banner,
//   rewarded) and "adUnit". "ad.show" is the narration's line.
#include <memory>
#include <string>
#include <vector>

#include "engine/system.h"
#include "kits/ads/ad_event.h"

namespace pounce {
class Engine;
}

namespace pounce::ads {

// An ad request. The game builds it with no options: AdRequest::Builder().Build().
struct AdRequest {
    class Builder {
      public:
        AdRequest Build() const { return {}; }
    };
};

struct AdSize {
    int width = 320;
    int height = 50;
    static const AdSize Banner;  // the SDK's standard banner, 320 x 50
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdEventArgs {};
struct AdErrorEventArgs {
    std::string Message;
};
struct Reward {
    std::string Type;
    double Amount = 0.0;
};

enum class AdKind { Interstitial, Banner, Rewarded };
const char* adKindName(AdKind k);

// How the stand-in's network answers loads of one kind of ad.
enum class Fill {
    Network,  // default: loaded one second of unscaled time after the request
    Ready,    // loaded at the next frame
    Unready,  // fails at the next frame with "No fill"
};

class RewardedAd;

namespace detail {
struct RewardedEvents {
    AdEvent<RewardedAd&, const AdEventArgs&> loaded;
    AdEvent<RewardedAd&, const AdErrorEventArgs&> failedToLoad;
    AdEvent<RewardedAd&, const AdEventArgs&> opening;
    AdEvent<RewardedAd&, const AdErrorEventArgs&> failedToShow;
    AdEvent<RewardedAd&, const Reward&> userEarnedReward;
    AdEvent<RewardedAd&, const AdEventArgs&> closed;
};

// The SDK's record of one ad object; shared by the object and the system.
struct MobileAd {
    enum class State { Idle, Loading, Loaded, Failed, Showing, Closed };
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    State state = State::Idle;
    bool released = false;
    bool opened = false;       // rewarded: OnAdOpening delivered for the current show
    double since = 0.0;        // unscaled time of the last request or show
    long long sinceFrame = 0;  // frame of the last request or show
    int showFailures = 0;      // rewarded: Show() calls while not loaded, reported next frame
    long long failFrame = 0;   // frame of the last of those calls
    Reward reward;             // rewarded: what the current show pays
    AdSize size;               // banner
    AdPosition position = AdPosition::Top;
    RewardedAd* owner = nullptr;  // rewarded: the object that the callbacks name as sender
    RewardedEvents events;
};
}  // namespace detail

// The SDK's entry point.
struct MobileAds {
    static void Initialize(const std::string& appId);
};

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();
    const std::string& adUnitId() const { return ad_->adUnitId; }

  private:
    std::shared_ptr<detail::MobileAd> ad_;
};

class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads a banner; once loaded it shows itself.
    void LoadAd(const AdRequest& request);
    void Destroy();
    bool IsShowing() const;
    const std::string& adUnitId() const { return ad_->adUnitId; }
    AdSize size() const { return ad_->size; }
    AdPosition position() const { return ad_->position; }

  private:
    std::shared_ptr<detail::MobileAd> ad_;
};

class RewardedAd {
  public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // Subscribe with subscribe(owner, fn): an owner component that is removed is never called.
    AdEvent<RewardedAd&, const AdEventArgs&>& OnAdLoaded;
    AdEvent<RewardedAd&, const AdErrorEventArgs&>& OnAdFailedToLoad;
    AdEvent<RewardedAd&, const AdEventArgs&>& OnAdOpening;
    AdEvent<RewardedAd&, const AdErrorEventArgs&>& OnAdFailedToShow;
    AdEvent<RewardedAd&, const Reward&>& OnUserEarnedReward;
    AdEvent<RewardedAd&, const AdEventArgs&>& OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows a loaded ad (opening at the next frame; reward, then closed, a second later); when
    // not loaded, OnAdFailedToShow follows at the next frame.
    void Show();
    void Destroy();
    const std::string& adUnitId() const { return ad_->adUnitId; }

  private:
    explicit RewardedAd(std::shared_ptr<detail::MobileAd> ad);
    std::shared_ptr<detail::MobileAd> ad_;
};

// The network behind the SDK, with the controls scripts and tests use.
class MobileAdsSystem : public System {
  public:
    explicit MobileAdsSystem(Engine& engine) : engine_(engine) {}

    struct Counters {
        int interstitialRequests = 0;
        int interstitialShown = 0;
        int rewardedRequests = 0;
        int rewardedShown = 0;
        int bannerRequests = 0;
        int bannerShown = 0;
    };
    const Counters& counters() const { return counters_; }

    // Interstitial and rewarded only; banners always use the default network.
    void setFill(AdKind kind, Fill fill);
    Fill fill(AdKind kind) const;
    void setReward(double amount, std::string type);
    const Reward& reward() const { return reward_; }

    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }
    // Ads of a kind that the game still holds (not released).
    int liveAds(AdKind kind) const;
    // Of those, the ones loaded (a banner: loaded and showing).
    int loadedAds(AdKind kind) const;

    double loadSeconds = 1.0;  // unscaled
    double showSeconds = 1.0;  // unscaled

    void frameUpdate(double dt) override;

    // Used by the ad classes.
    void initialize(const std::string& appId);
    void track(const std::shared_ptr<detail::MobileAd>& ad);
    void request(detail::MobileAd& ad);
    void show(detail::MobileAd& ad);
    void release(detail::MobileAd& ad);

  private:
    bool loadDue(const detail::MobileAd& ad, Fill fill) const;
    void step(detail::MobileAd& ad);

    Engine& engine_;
    Counters counters_;
    Fill interstitialFill_ = Fill::Network;
    Fill rewardedFill_ = Fill::Network;
    Reward reward_{"coins", 10.0};
    bool initialized_ = false;
    std::string appId_;
    std::vector<std::shared_ptr<detail::MobileAd>> ads_;
};

}  // namespace pounce::ads

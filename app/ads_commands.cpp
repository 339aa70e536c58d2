#include "ads_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"
#include "script/runner.h"

namespace pounce::app {

namespace {

using script::Token;

const char* const kUsage =
    "ads takes interstitial|rewarded|video ready|unready, video ready|unready PLACEMENT, "
    "video-result finished|skipped|failed, or reward AMOUNT \"TYPE\"";

int bad(std::string& error, const std::string& message) {
    error = message;
    return script::BadInput;
}

int adsCommand(const std::vector<Token>& args, std::string& error) {
    Engine& engine = Engine::current();
    auto* mobile = engine.system<ads::MobileAdsSystem>();
    auto* video = engine.system<ads::VideoAdsSystem>();
    if (!mobile || !video) return bad(error, "ads: the ad SDK stand-ins are not installed");
    if (args.empty()) return bad(error, kUsage);
    const std::string& what = args[0].raw;

    auto readiness = [&](const Token& t, bool& ready) {
        if (t.raw == "ready") return ready = true, true;
        if (t.raw == "unready") return ready = false, true;
        return false;
    };

    bool ready = false;
    if (what == "interstitial" || what == "rewarded") {
        if (args.size() != 2 || !readiness(args[1], ready))
            return bad(error, "ads " + what + " takes ready|unready");
        mobile->setFill(what == "interstitial" ? ads::AdKind::Interstitial : ads::AdKind::Rewarded,
                        ready ? ads::Fill::Ready : ads::Fill::Unready);
        return -1;
    }
    if (what == "video") {
        if (args.size() < 2 || args.size() > 3 || !readiness(args[1], ready))
            return bad(error, "ads video takes ready|unready [PLACEMENT]");
        if (args.size() == 3) {
            const std::string placement = args[2].text();
            if (placement.empty()) return bad(error, "ads video: the placement name is empty");
            video->setReady(placement, ready);
        } else {
            video->setReady(ready);
        }
        return -1;
    }
    if (what == "video-result") {
        if (args.size() != 2) return bad(error, "ads video-result takes finished|skipped|failed");
        const std::string& r = args[1].raw;
        if (r == "finished")
            video->setResult(ads::ShowResult::Finished);
        else if (r == "skipped")
            video->setResult(ads::ShowResult::Skipped);
        else if (r == "failed")
            video->setResult(ads::ShowResult::Failed);
        else
            return bad(error, "ads video-result takes finished|skipped|failed");
        return -1;
    }
    if (what == "reward") {
        Value amount;
        if (args.size() != 3 || !script::Inspector::parseLiteral(args[1], amount) ||
            !amount.isNumber())
            return bad(error, "ads reward takes AMOUNT \"TYPE\" (a number and a text)");
        mobile->setReward(amount.asNumber(), args[2].text());
        return -1;
    }
    return bad(error, kUsage);
}

std::optional<Value> counter(const std::string& name) {
    if (name.rfind("ads.", 0) != 0) return std::nullopt;
    Engine* engine = Engine::currentOrNull();
    auto* mobile = engine ? engine->system<ads::MobileAdsSystem>() : nullptr;
    auto* video = engine ? engine->system<ads::VideoAdsSystem>() : nullptr;
    if (!mobile || !video) return std::nullopt;
    const auto& c = mobile->counters();
    if (name == "ads.interstitial.requests") return Value(c.interstitialRequests);
    if (name == "ads.interstitial.shown") return Value(c.interstitialShown);
    if (name == "ads.rewarded.requests") return Value(c.rewardedRequests);
    if (name == "ads.rewarded.shown") return Value(c.rewardedShown);
    if (name == "ads.video.shown") return Value(video->videosShown());
    if (name == "ads.banner.shown") return Value(c.bannerShown);
    return std::nullopt;
}

}  // namespace

void addAdsCommands(script::Runner& runner) {
    runner.addCommand("ads", adsCommand);
    runner.inspector().addProvider(counter);
}

}  // namespace pounce::app

/*
 * Lets a scenario script decide how the simulated ad SDKs behave and read back what they did.
 * Registration hands the runner one command handler plus one named value for each row of a counter
 * table. The handler checks its words, then passes the setting to the mobile or the video ad
 * system, while the values go the other way and read those systems' counters. No ad state is kept
 * here: both systems are looked up in the current engine on each call, so registering needs no
 * engine.
 */
#include "ads_commands.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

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

Unexpected<script::Stop> bad(const std::string& message) {
    return script::stop(script::BadInput, message);
}

// The first word picks the branch, and each branch checks its own word count before it indexes
// further. A rejected command returns a BadInput stop before any setter runs, so it changes
// nothing.
script::Outcome adsCommand(const std::vector<Token>& args) {
    Engine& engine = Engine::current();
    auto* mobile = engine.system<ads::MobileAdsSystem>();
    auto* video = engine.system<ads::VideoAdsSystem>();
    // Both systems must be present even though each subcommand touches just one of them.
    if (!mobile || !video) return bad("ads: the ad SDK stand-ins are not installed");
    if (args.empty()) return bad(kUsage);
    const std::string& what = args[0].raw;

    // The comma expressions assign `ready` and then yield true, so the result says whether the
    // word was recognised, not which state it named. An unknown word leaves `ready` untouched.
    auto readiness = [&](const Token& t, bool& ready) {
        if (t.raw == "ready") return ready = true, true;
        if (t.raw == "unready") return ready = false, true;
        return false;
    };

    bool ready = false;
    if (what == "interstitial" || what == "rewarded") {
        if (args.size() != 2 || !readiness(args[1], ready))
            return bad("ads " + what + " takes ready|unready");
        mobile->setFill(what == "interstitial" ? ads::AdKind::Interstitial : ads::AdKind::Rewarded,
                        ready ? ads::Fill::Ready : ads::Fill::Unready);
        return script::goOn();
    }
    if (what == "video") {
        if (args.size() < 2 || args.size() > 3 || !readiness(args[1], ready))
            return bad("ads video takes ready|unready [PLACEMENT]");
        // With a third word only that placement is set; without it the overload taking no name is
        // called.
        if (args.size() == 3) {
            const std::string placement = args[2].text();
            if (placement.empty()) return bad("ads video: the placement name is empty");
            video->setReady(placement, ready);
        } else {
            video->setReady(ready);
        }
        return script::goOn();
    }
    if (what == "video-result") {
        if (args.size() != 2) return bad("ads video-result takes finished|skipped|failed");
        const std::string& r = args[1].raw;
        if (r == "finished")
            video->setResult(ads::ShowResult::Finished);
        else if (r == "skipped")
            video->setResult(ads::ShowResult::Skipped);
        else if (r == "failed")
            video->setResult(ads::ShowResult::Failed);
        else
            return bad("ads video-result takes finished|skipped|failed");
        return script::goOn();
    }
    if (what == "reward") {
        // The count is tested first, so a short command such as `ads reward 10.9` (two words)
        // becomes a failed result and returns below before args[2] is read.
        const auto amount = args.size() == 3 ? script::Inspector::parseLiteral(args[1])
                                             : Result<Value>(failure("no amount"));
        if (!amount || !amount->isNumber())
            return bad("ads reward takes AMOUNT \"TYPE\" (a number and a text)");
        mobile->setReward(amount->asNumber(), args[2].text());
        return script::goOn();
    }
    return bad(kUsage);
}

// The counters since the run started, by name.
struct Counter {
    const char* name;
    const char* summary;
    // A plain function pointer suffices because the table's lambdas capture nothing.
    Value (*read)(const ads::MobileAdsSystem&, const ads::VideoAdsSystem&);
};
const Counter kCounters[] = {
    {"ads.interstitial.requests", "interstitial requests of the mobile ads SDK",
     [](const auto& m, const auto&) { return Value(m.counters().interstitialRequests); }},
    {"ads.interstitial.shown", "interstitials shown",
     [](const auto& m, const auto&) { return Value(m.counters().interstitialShown); }},
    {"ads.rewarded.requests", "rewarded ad requests of the mobile ads SDK",
     [](const auto& m, const auto&) { return Value(m.counters().rewardedRequests); }},
    {"ads.rewarded.shown", "rewarded ads shown",
     [](const auto& m, const auto&) { return Value(m.counters().rewardedShown); }},
    {"ads.video.shown", "videos of the video ads SDK shown",
     [](const auto&, const auto& v) { return Value(v.videosShown()); }},
    {"ads.banner.shown", "banners shown",
     [](const auto& m, const auto&) { return Value(m.counters().bannerShown); }},
};

}  // namespace

void addAdsCommands(script::Runner& runner) {
    runner.addCommand(
        "ads", adsCommand,
        {{"ads interstitial|rewarded ready|unready",
          "the mobile ads SDK's fill for that kind of ad (unready: loads fail with \"No fill\")",
          "ads interstitial unready"},
         {"ads video ready|unready [PLACEMENT]", "every video placement, or one named placement",
          "ads video ready rewardedVideo"},
         {"ads video-result finished|skipped|failed", "how the next videos end (until changed)",
          "ads video-result skipped"},
         {"ads reward AMOUNT \"TYPE\"", "what the next rewarded ads pay (until changed)",
          "ads reward 10.9 \"coins\""}});
    for (const Counter& c : kCounters) {
        // Points into the static table, which outlives this call, so the stored callback can keep
        // using it.
        const Counter* counter = &c;
        runner.inspector().addValue(
            {{c.name, c.summary, fmt::format("expect {} == 0", c.name)},
             [counter] {
                 // Looked up at each read; with no engine or a missing ad system the value is an
                 // empty Value instead of an error.
                 Engine* engine = Engine::currentOrNull();
                 auto* mobile = engine ? engine->system<ads::MobileAdsSystem>() : nullptr;
                 auto* video = engine ? engine->system<ads::VideoAdsSystem>() : nullptr;
                 return mobile && video ? counter->read(*mobile, *video) : Value();
             },
             {}});
    }
}

}  // namespace pounce::app

#pragma once
// The scenario commands and values of the ad SDK stand-ins: "ads ..." and "ads.*" counters.
//
//   ads interstitial|rewarded ready|unready   the mobile ads SDK's fill for that kind of ad
//                                             (ready: pending and later loads succeed at the next
//                                             frame; unready: they fail with "No fill")
//   ads video ready|unready [PLACEMENT]       every video placement, or one named placement
//   ads video-result finished|skipped|failed  how the next videos end (until changed)
//   ads reward AMOUNT "TYPE"                  what the next rewarded ads pay (until changed)
//
// Values: ads.interstitial.requests, ads.interstitial.shown, ads.rewarded.requests,
// ads.rewarded.shown, ads.video.shown, ads.banner.shown (counts since the run started).

namespace pounce::script {
class Runner;
}

namespace pounce::app {

void addAdsCommands(script::Runner& runner);

}  // namespace pounce::app

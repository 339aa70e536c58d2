#include "videos.h"

#include <fmt/format.h>

#include "game/ads/rewarded_videos.h"
#include "narration.h"
#include "scenes.h"

namespace pounce::app::road {

namespace {

// The shops' coin dialogs, where reward buttons play videos for coins: the button that opens
// one, the dialog, and its button back to the shop.
struct CoinDialog {
    const char* scene;
    const char* open;
    const char* dialog;
    const char* close;
};
const CoinDialog kCoinDialogs[] = {
    {kWeaponScreen, "Canvas/BottomBar/Store", "Canvas/Store", "Canvas/Store/Close"},
    {kPurchasePanels, "Canvas/Border/FreeCoins", "Canvas/Coins", "Canvas/Coins/Close"},
    {kWeaponSelector, "Canvas/Border/FreeCoins", "Canvas/Coins", "Canvas/Coins/Close"},
};
// Videos in a row on one visit to a coin dialog, at most: a player short of coins tries a few.
constexpr int kVideosPerVisit = 3;
// What a reward button shows must have ended by then (a video or a rewarded ad closes a second
// after it shows).
constexpr double kVideoLimit = 5.0;

// The running scene's coin dialog, when it has one and its button shows.
const CoinDialog* coinDialog(const Toolkit& t) {
    for (const CoinDialog& d : kCoinDialogs)
        if (t.sceneName() == d.scene && t.shown(d.open)) return &d;
    return nullptr;
}

}  // namespace

CoinVideos::CoinVideos(Toolkit& t, const DriverSettings& driver) : t_(t), driver_(driver) {
    if (driver_.videos == Videos::Never) return;
    t_.tally().videoSetting = videosName(driver_.videos);
    t_.engine().trace().addListener(
        [watch = adWatch_](const std::string& kind, const nlohmann::json& d) {
            const std::string ad = d.is_object() ? d.value("kind", "") : "";
            if (ad != "video" && ad != "rewarded") return;
            if (kind == "ad.show") watch->shown = ad;
            if (kind == "ad.close" || kind == "ad.show.fail") ++watch->ended;
        });
}

bool CoinVideos::onEntry() {
    if (driver_.videos != Videos::Always || !coinDialog(t_)) return true;
    t_.say("a video for coins first, as on every visit");
    return watchVideos(1, [] { return true; });
}

bool CoinVideos::whenShort(const ShopVisit& shop, const ShopLook& look,
                           const std::function<bool(ShopLook&)>& lookAgain) {
    if (driver_.videos == Videos::Never || !look.wanted || t_.balance() >= look.wanted->balance ||
        !coinDialog(t_))
        return true;
    const Want want = *look.wanted;
    const char* where = want.offer.where ? want.offer.where : shop.where;
    const int kept = want.balance - want.offer.price;
    t_.say(fmt::format("{}, short of the {} that {} costs in {}{}; watching videos for coins",
                       count(t_.balance(), "coin", "coins"), want.offer.price, want.offer.weapon,
                       where, kept > 0 ? fmt::format(" and the {} it keeps back", kept) : ""));
    if (!watchVideos(kVideosPerVisit, [&] { return t_.balance() < want.balance; })) return false;
    if (t_.balance() < want.balance) return true;
    if (!want.here) {
        t_.say(fmt::format("{} now: the {} is bought in {}", count(t_.balance(), "coin", "coins"),
                           want.offer.weapon, where));
        return true;
    }
    ShopLook again;
    return lookAgain(again);
}

// Opens the coin dialog, watches videos one at a time while `more()` holds (`most` at most,
// none after one that paid nothing) and closes it again; false when the road cannot go on.
bool CoinVideos::watchVideos(int most, const std::function<bool()>& more) {
    const CoinDialog* d = coinDialog(t_);
    if (!d) return true;
    if (!t_.press(d->open)) return false;
    t_.glance();
    for (int n = 0; n < most && more(); ++n) {
        Button* b = rewardButton(d->dialog);
        if (!b) {
            t_.say("no video to watch in the coin dialog");
            break;
        }
        if (!watch(*b)) break;
    }
    if (t_.code() || !t_.press(d->close)) return false;
    t_.glance();
    return true;
}

// The reward button of the dialog that a player would press: shown and interactable, the one
// whose label promises the most coins.
Button* CoinVideos::rewardButton(const std::string& dialog) const {
    GameObject* d = t_.find(dialog);
    if (!d || !d->activeInHierarchy()) return nullptr;
    Button* best = nullptr;
    int promised = -1;
    for (Button* b : d->getComponentsInChildren<Button>(false)) {
        if (!b->interactable || !b->gameObject().getComponent<game::RewardedVideos>()) continue;
        const int coins =
            Toolkit::lastNumber(t_.labelText(b->gameObject().path() + "/Label")).value_or(0);
        if (coins > promised) best = b, promised = coins;
    }
    return best;
}

// Presses a reward button and waits for what it shows to end; true when it paid.
bool CoinVideos::watch(Button& button) {
    Engine& e = t_.engine();
    const std::string path = button.gameObject().path();
    const int before = t_.balance();
    const int ended = adWatch_->ended;
    adWatch_->shown.clear();
    t_.say("press " + path + " to watch a video");
    if (!button.press()) {
        t_.say("the reward button cannot be pressed");
        return false;
    }
    for (double t = 0; t < kVideoLimit && adWatch_->ended == ended; t += kGlance / 5)
        e.runFor(kGlance / 5);
    const int paid = t_.balance() - before;
    if (adWatch_->shown.empty()) {
        t_.say("no video showed");
        return false;
    }
    VideoRecord& v = newVideo(e, t_.tally());
    v.button = path;
    v.ad = adWatch_->shown;
    v.paid = paid;
    v.balance = t_.balance();
    t_.say(fmt::format("watched {}: it paid {}, {} in all",
                       v.ad == "video" ? "a video" : "a rewarded ad", count(paid, "coin", "coins"),
                       count(t_.balance(), "coin", "coins")));
    return paid > 0;
}

}  // namespace pounce::app::road

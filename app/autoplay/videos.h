#pragma once
// Rewarded videos for coins in the shops' coin dialogs: when the player watches them, and the
// watching itself, which waits for what a reward button shows to end.
#include <functional>
#include <memory>
#include <string>

#include "driver_settings.h"
#include "shop_look.h"
#include "toolkit.h"

namespace pounce::app::road {

class CoinVideos {
  public:
    CoinVideos(Toolkit& t, const DriverSettings& driver);

    // The player who always watches: a video first, on every visit to a shop that offers them.
    // False when the road cannot go on.
    bool onEntry();
    // Short of the weapon the look says it wants (the cheapest left in the shop, or the one it
    // saves for or wants first, wherever that is on sale): videos for coins until the balance
    // covers it (a few at most), then, when it is on sale here, `lookAgain` round the shop to
    // buy it. False when the road cannot go on.
    bool whenShort(const ShopVisit& shop, const ShopLook& look,
                   const std::function<bool(ShopLook&)>& lookAgain);

  private:
    // What the ad stand-ins have shown and ended, as the trace tells it: the watching of a
    // video waits for its end. Shared with the trace's listener, which outlives the driver.
    struct AdWatch {
        int ended = 0;      // rewarded ads and videos closed, or failed to show
        std::string shown;  // the kind of the last one shown: "video" or "rewarded"
    };

    bool watchVideos(int most, const std::function<bool()>& more);
    Button* rewardButton(const std::string& dialog) const;
    bool watch(Button& button);

    Toolkit& t_;
    const DriverSettings driver_;
    std::shared_ptr<AdWatch> adWatch_ = std::make_shared<AdWatch>();
};

}  // namespace pounce::app::road

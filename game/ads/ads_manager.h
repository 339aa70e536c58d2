#pragma once
// The one component through which menus and levels show full-screen ads: an interstitial of the
// mobile ads SDK when one is loaded, else a video of the video ads SDK when one is ready.
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace pounce::game {

class adsManager : public Component {
public:
    std::string VexaGameId;
    bool VexaTestMode = true;
    std::string Appid;
    std::string bannerid;
    std::string interstialid;

    // The ad manager on the running scene's object named "adds", looked up at each call; null
    // when the scene has none.
    static adsManager* find();

    void start() override;
    void RequestInterstitial();
    void VexaJust();
    void AdmobVexaShow();
    void ShowInterstial();
    void RequestBanner();
    void ShowBannerAd();
    void DestroyBannerAd();
    void onDestroy() override;

    static void describe(TypeBuilder<adsManager>& t);

private:
    struct Sdk;  // handles of the SDK objects this manager holds
    Sdk* sdk_ = nullptr;
};

}  // namespace pounce::game

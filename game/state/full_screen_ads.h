#pragma once
// What scene loading asks of the ad manager, without knowing it: the loader with a progress bar
// asks for an interstitial at the start of each load. The ad manager implements this, so the
// ads folder builds on state and state never reaches up into ads.
namespace pounce::game {

class FullScreenAds {
  public:
    // The one on the running scene's object named "adds", looked up at each call; null when
    // the scene has none.
    static FullScreenAds* find();

    // An interstitial when one is loaded, else a video when one is ready, else nothing.
    virtual void AdmobVexaShow() = 0;

  protected:
    ~FullScreenAds() = default;
};

}  // namespace pounce::game

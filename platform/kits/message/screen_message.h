#pragma once
// The on-screen message package: flashes a short text for a moment. The system keeps what is
// showing; an OnScreenMessage component in a scene mirrors it into a label, and lets scripts
// read it.
#include <string>

#include "engine/component.h"
#include "engine/describe.h"
#include "engine/system.h"

namespace pounce {

class Text;

class MessageSystem : public System {
  public:
    void show(std::string text, double seconds);
    const std::string& text() const { return text_; }
    bool visible() const { return remaining_ > 0.0; }
    int shownCount() const { return shown_; }

    void frameStart(double unscaledDt) override;

  private:
    std::string text_;
    double remaining_ = 0.0;  // unscaled seconds: a message also shows while the game stands
    int shown_ = 0;
};

// The game's call.
struct ScreenMessage {
    static constexpr double kDefaultSeconds = 2.0;
    static void Show(const std::string& text, double seconds = kDefaultSeconds);
};

class OnScreenMessage : public Component {
  public:
    Ref<Text> label;  // shows the text while it is visible, empty otherwise

    std::string text() const;
    bool visible() const;

    void lateUpdate() override;
    static void describe(TypeBuilder<OnScreenMessage>& t);
};

}  // namespace pounce

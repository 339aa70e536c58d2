#pragma once
// The window's requests, written as a recorded session (pounce window --record FILE).
#include <string>

#include "replay/session_requests.h"
#include "view/request_listener.h"

namespace pounce::app {

class Session;

class SessionRecording : public view::RequestListener {
  public:
    // Starts the file with what the session began from; false with `error` when it cannot be
    // written. `script` is the script the window runs ("" for none).
    bool open(Session& session, const std::string& file, const std::string& script,
              std::string& error);
    bool finish(std::string& error) { return recorder_.finish(error); }

    void key(KeyCode k, bool down) override;
    void mouseButton(int button, bool down) override;
    void axis(const std::string& name, float value) override;
    void button(const std::string& name, bool down) override;
    void widget(const view::UiAction& action, const std::string& objectPath) override;
    void quit() override;
    void frameDone() override { recorder_.frameDone(); }

  private:
    replay::SessionRecorder recorder_;
};

}  // namespace pounce::app

#pragma once
// External links and quitting.
#include <string>

namespace pounce {

class Application {
  public:
    // Records the link; a desktop build would hand http(s) links to the system's opener.
    void openURL(const std::string& url);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    const std::string& lastLink() const { return lastLink_; }

    static void OpenURL(const std::string& url);
    static void Quit();

  private:
    bool quit_ = false;
    std::string lastLink_;
};

}  // namespace pounce

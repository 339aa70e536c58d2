#include "engine/application.h"

#include "engine/engine.h"

namespace pounce {

void Application::openURL(const std::string& url) {
    Engine& e = Engine::current();
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        e.log().write("Refused to open a link that is not http or https: " + url, LogLevel::Warning);
        return;
    }
    lastLink_ = url;
    e.trace().event("link", {{"url", url}});
}

void Application::OpenURL(const std::string& url) { Engine::current().application().openURL(url); }
void Application::Quit() {
    Engine::current().application().quit();
    Engine::current().trace().event("quit");
}

}  // namespace pounce

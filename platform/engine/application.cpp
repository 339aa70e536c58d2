#include "engine/application.h"

#include "engine/engine.h"

#ifdef POUNCE_DESKTOP_LINKS
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace pounce {

void Application::openURL(const std::string& url) {
    Engine& e = Engine::current();
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        e.log().write("Refused to open a link that is not http or https: " + url,
                      LogLevel::Warning);
        return;
    }
    lastLink_ = url;
    e.trace().event("link", {{"url", url}});
#ifdef POUNCE_DESKTOP_LINKS
    // The system's opener gets the address as one argument: no shell ever reads it.
    std::string arg = url;
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        e.log().write("Could not open the link " + url, LogLevel::Warning);
#endif
}

void Application::OpenURL(const std::string& url) {
    Engine::current().application().openURL(url);
}
void Application::Quit() {
    Engine::current().application().quit();
    Engine::current().trace().event("quit");
}

}  // namespace pounce

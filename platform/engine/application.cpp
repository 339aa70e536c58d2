/*
 * Screens links and relays quit requests to the current engine's Application, leaving a trace
 * event for each quit and each accepted link.
 */
#include "engine/application.h"

#include "engine/engine.h"
#include "engine/link_opener.h"
#include "engine/short_text.h"

namespace pounce {

void Application::openURL(const std::string& url) {
    Engine& e = Engine::current();
    if (!isWebLink(url)) {
        e.log().write("Refused to open a link that is not http or https: " + shortText(url),
                      LogLevel::Warning);
        // A refused link leaves lastLink_ at its previous value and adds no trace event.
        return;
    }
    lastLink_ = url;
    e.trace().event("link", {{"url", url}});
#ifdef POUNCE_DESKTOP_LINKS
    if (!openWithSystem(url)) e.log().write("Could not open the link " + url, LogLevel::Warning);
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

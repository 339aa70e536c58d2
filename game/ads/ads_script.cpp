/*
 * Passes the button's link unchanged to Application::OpenURL, and registers the handler that does
 * so.
 */
#include "game/ads/ads_script.h"

#include "engine/application.h"
#include "engine/registry.h"

namespace pounce::game {

void AdsScript::InsertGameLink(std::string url) {
    Application::OpenURL(url);
}

void AdsScript::describe(TypeBuilder<AdsScript>& t) {
    t.handler("InsertGameLink", &AdsScript::InsertGameLink);
}

}  // namespace pounce::game

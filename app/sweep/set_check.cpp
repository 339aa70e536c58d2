#include "sweep/set_check.h"

#include <map>
#include <set>

#include "content_overrides.h"
#include "engine/assets.h"
#include "session.h"

namespace pounce::app::sweep {

bool checkSets(const Plan& plan, std::string& error) {
    bool any = false;
    for (const Axis& a : plan.axes)
        any = any || !a.driver;
    if (!any) return true;
    registerAllTypes();
    // Overrides change only the scene they name, so a grid is checked scene by scene: each
    // distinct list of values for one scene once, not once per combination with the others.
    std::set<std::string> checked;
    for (const Group& g : groupsOf(plan)) {
        std::map<std::string, std::vector<ContentOverride>> byScene;
        for (const std::string& text : g.sets) {
            auto o = parseOverride(text);
            if (!o) return error = o.error(), false;
            byScene[o->scene].push_back(std::move(*o));
        }
        for (const auto& [scene, overrides] : byScene) {
            std::string key = scene;
            for (const ContentOverride& o : overrides)
                key += "\n" + o.text;
            if (!checked.insert(key).second) continue;
            // A fresh loader each time: it keeps the scenes it has read, edits and all.
            AssetTable assets;
            Content content(plan.contentDir, assets);
            if (auto e = content.loadIndex()) {
                error = e->message;
                return false;
            }
            if (auto installed = installOverrides(content, overrides); !installed) {
                error = installed.error();
                return false;
            }
        }
    }
    return true;
}

}  // namespace pounce::app::sweep

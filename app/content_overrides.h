#pragma once
// `--set SCENE.FIELD=VALUE`: a tuning value changed in a scene as it loads, without a copy of the
// content. The target names a scene, optionally an object in it and a component type, then a
// field and the entries inside it:
//
//   weaponPannel.NeedScore[4]=450                 the one component of the scene with that field
//   weaponPannel.@weaponSelection.NeedScore[4]=450  the first component of that type
//   Dry/Level.@Level1.enemies[0]="Brute"          a component of the object at that path
//
// The value is JSON (450, true, [0, 100], "text"); anything that is not JSON is taken as text.
// A target that names a missing scene, object, component or field is an error with the
// override's own words, and so is a value of the wrong kind (the scene loader says which).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content.h"
#include "engine/result.h"

namespace pounce::app {

struct ContentOverride {
    std::string text;  // as given, for messages
    std::string scene;
    std::string objectPath;  // empty: anywhere in the scene
    std::string type;        // empty: any component that has the field
    std::string field;
    // Inside the field: a list entry ("[2]": index) or a record's field (".name": member).
    struct Step {
        bool isIndex = true;
        std::size_t index = 0;
        std::string member;
    };
    std::vector<Step> steps;
    nlohmann::json value;
};

// Reads "TARGET=VALUE", or says why it cannot be one.
Result<ContentOverride> parseOverride(const std::string& text);

// The target spelled as given before the '=' ("weaponPannel.NeedScore[4]").
std::string overrideTarget(const ContentOverride& o);

// Applies the overrides that name `scene` to its document (the content's parts are read to see
// inside included objects). The first error, worded with the override, if one does not fit.
Result<void, ContentError> applyOverrides(Content& content, const std::string& scene,
                                          nlohmann::json& doc,
                                          const std::vector<ContentOverride>& overrides);

// Installs the overrides in a content folder's loader and checks each one against its scene
// now, so that a wrong one fails the run at its start rather than whenever the scene loads.
Result<void> installOverrides(Content& content, const std::vector<ContentOverride>& overrides);

}  // namespace pounce::app

#pragma once
// The scenes a content folder holds, for runs that name one (--scene, a script's "# scene:",
// --set): those of the build list, and the scene files outside it (the yards).
#include <string>

namespace pounce {
class Content;
}

namespace pounce::app {

// Whether `name` is a scene of the build or a scene file of the folder.
bool sceneExists(const Content& content, const std::string& name);

// The scenes there are, for the error of a missing one:
// `the build has "Main Menu", ...; outside it "Camera Yard", ...`.
std::string sceneList(const Content& content);

// The scene the user most likely meant by `name` (" (is it "Range"?)"): one that differs in
// case only, else the nearest by edit distance; "" when none is near.
std::string sceneHint(const Content& content, const std::string& name);

}  // namespace pounce::app

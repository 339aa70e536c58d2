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

// The scene whose name differs from `name` only in case (" (is it "Range"?)"), or "".
std::string caseHint(const Content& content, const std::string& name);

}  // namespace pounce::app

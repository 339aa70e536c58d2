/*
 * Answers whether a content folder has a scene of a given name and builds the error text for one
 * it lacks, joining the build list with the .json files found under scenes/ at each call.
 */
#include "scene_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/content.h"
#include "nearest_name.h"

namespace pounce::app {

namespace {

std::string quoted(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

// The scene files under scenes/ that the build does not list, by name.
std::vector<std::string> outsideTheBuild(const Content& content) {
    std::vector<std::string> names;
    std::error_code ec;
    // With `ec` a folder that cannot be opened yields an end iterator, so a content folder without
    // scenes/ gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(content.dir() / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        if (content.buildIndexOf(name) < 0) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the error text the same from one machine to
    // the next.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool sceneExists(const Content& content, const std::string& name) {
    return content.buildIndexOf(name) >= 0 ||
           std::filesystem::exists(content.dir() / "scenes" / (name + ".json"));
}

std::string sceneList(const Content& content) {
    const std::string build = quoted(content.buildList());
    const std::string outside = quoted(outsideTheBuild(content));
    return "the build has " + (build.empty() ? "no scene" : build) +
           (outside.empty() ? "" : "; outside it " + outside);
}

std::string sceneHint(const Content& content, const std::string& name) {
    std::vector<std::string> names = content.buildList();
    // The list is a temporary of this loop, so its strings can be moved out.
    for (std::string& outside : outsideTheBuild(content))
        names.push_back(std::move(outside));
    return nearestHint(name, names);
}

}  // namespace pounce::app

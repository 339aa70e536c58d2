/*
 * Holds the one list of kinds as a function static, created on first use, so registrations during
 * start-up find it ready.
 */
#include "kinds.h"

namespace assetgen {

namespace {
std::vector<RecipeKind>& kinds() {
    static std::vector<RecipeKind> all;
    return all;
}
}  // namespace

bool registerKind(RecipeKind kind) {
    kinds().push_back(std::move(kind));
    return true;
}

const std::vector<RecipeKind>& registeredKinds() {
    return kinds();
}

}  // namespace assetgen

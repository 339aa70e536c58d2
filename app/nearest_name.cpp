#include "nearest_name.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace pounce::app {

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char same(char c) {
    return c;
}

// Optimal string alignment over the letters as `letter` gives them: three rows of the table.
template <char (*letter)(char)>
std::size_t distance(std::string_view a, std::string_view b) {
    const std::size_t n = b.size();
    std::vector<std::size_t> before(n + 1), previous(n + 1), current(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const bool equal = letter(a[i - 1]) == letter(b[j - 1]);
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (equal ? 0 : 1)});
            if (i > 1 && j > 1 && letter(a[i - 1]) == letter(b[j - 2]) &&
                letter(a[i - 2]) == letter(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[n];
}

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    return distance<folded>(a, b);
}

std::optional<std::string> nearestName(std::string_view typed,
                                       const std::vector<std::string>& names) {
    // A name is short; what is longer is no misspelling of one (and comparing it with every
    // name on every frame of a wait would cost seconds).
    constexpr std::size_t kLongestTyped = 128;
    if (typed.size() > kLongestTyped) return std::nullopt;
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    // Between names as near, the one that also keeps the typed case.
    std::optional<std::string> best;
    std::pair<std::size_t, std::size_t> bestDistance{allowed + 1, 0};
    for (const std::string& name : names) {
        if (name == typed) return std::nullopt;
        // The distance is at least the difference in length: too far, without the table.
        const std::size_t longer = std::max(name.size(), typed.size());
        if (longer - std::min(name.size(), typed.size()) > allowed) continue;
        const std::pair d{distance<folded>(typed, name), distance<same>(typed, name)};
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

std::string nearestHint(std::string_view typed, const std::vector<std::string>& names) {
    const auto near = nearestName(typed, names);
    return near ? " (is it \"" + *near + "\"?)" : "";
}

}  // namespace pounce::app

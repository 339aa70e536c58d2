/*
 * Turns an animator's JSON description into an AnimatorController in two steps and reports the
 * first mistake as a ContentError. readAnimator runs a short-lived AnimatorReader, which fills the
 * states, then resolves the entry state and the transitions from names to indices into that list.
 * findAnimatorClips runs later and looks up each state's clip name in the AssetTable. An error can
 * leave the controller partly filled, so only nullopt means it is ready for use.
 */
#include "engine/animator_content.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content_json.h"
#include "engine/number_range.h"
#include "engine/short_text.h"

namespace pounce {

using nlohmann::json;

namespace {

class AnimatorReader {
  public:
    // The controller must already carry its name, since the prefix of the error messages is built
    // from it here. Only a reference is kept, so the controller has to outlive the reader.
    AnimatorReader(const std::string& file, AnimatorController& out)
        : where_(fmt::format("{}: animators.{}", file, shortText(out.name))), out_(out) {}

    std::optional<ContentError> read(const json& entry) {
        if (!entry.is_object()) return error("", "expected {entry, states, transitions}");
        for (auto k = entry.begin(); k != entry.end(); ++k)
            if (k.key() != "entry" && k.key() != "states" && k.key() != "transitions")
                return error("", fmt::format("unknown field {}", quoteName(k.key())));
        // States come first because stateIndex searches out_.states; resolving the entry or a
        // transition before they are filled would give -1.
        if (auto e = states(entry)) return e;
        const auto entryState = entry.find("entry");
        if (entryState == entry.end() || !entryState->is_string())
            return error(".entry", "names the state it starts in");
        out_.entry = out_.stateIndex(entryState->get<std::string>());
        if (out_.entry < 0) return noState(".entry", entryState->get<std::string>());
        return transitions(entry);
    }

  private:
    std::optional<ContentError> states(const json& entry) {
        const auto states = entry.find("states");
        if (states == entry.end() || !states->is_object() || states->empty())
            return error(".states", "maps state names to {\"clip\": name}");
        for (auto s = states->begin(); s != states->end(); ++s) {
            const std::string field = ".states." + shortText(s.key());
            // A value that is not an object gets its own end iterator, so the next test rejects it
            // without a lookup. The size test there refuses extra keys beside clip.
            const auto clip = s->is_object() ? s->find("clip") : s->end();
            if (clip == s->end() || !clip->is_string() || s->size() != 1)
                return error(field, "is {\"clip\": name}");
            out_.states.push_back({s.key(), clip->get<std::string>(), nullptr});
        }
        return std::nullopt;
    }

    std::optional<ContentError> transitions(const json& entry) {
        const auto list = entry.find("transitions");
        if (list == entry.end()) return std::nullopt;
        if (!list->is_array()) return error(".transitions", "is a list");
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto e = transition(fmt::format(".transitions[{}]", i), (*list)[i])) return e;
        return std::nullopt;
    }

    std::optional<ContentError> transition(const std::string& field, const json& t) {
        if (!t.is_object()) return error(field, "expected {from, to, and when}");
        AnimatorController::Transition out;
        for (auto k = t.begin(); k != t.end(); ++k) {
            const std::string f = field + "." + shortText(k.key());
            if (k.key() == "from") {
                // A single name is wrapped so that both forms share one loop: "idle" becomes
                // ["idle"].
                const json names = k->is_string() ? json::array({*k}) : *k;
                if (!names.is_array() || names.empty())
                    return error(f, "is a state name or a list of them");
                for (const json& n : names) {
                    if (!n.is_string()) return error(f, "is a state name or a list of them");
                    const int s = out_.stateIndex(n.get<std::string>());
                    if (s < 0) return noState(f, n.get<std::string>());
                    out.from.push_back(s);
                }
            } else if (k.key() == "to") {
                if (!k->is_string()) return error(f, "is a state name");
                out.to = out_.stateIndex(k->get<std::string>());
                if (out.to < 0) return noState(f, k->get<std::string>());
            } else if (k.key() == "trigger") {
                if (!k->is_string() || k->get<std::string>().empty())
                    return error(f, "is a trigger name");
                out.trigger = k->get<std::string>();
            } else if (k.key() == "above" || k.key() == "below") {
                if (!k->is_object()) return error(f, "maps float parameters to thresholds");
                for (auto p = k->begin(); p != k->end(); ++p) {
                    float threshold = 0.0f;
                    if (!p->is_number() ||
                        floatFrom(p->get<double>(), threshold) != NumberFit::Fits)
                        return error(f + "." + shortText(p.key()), "must be a finite number");
                    // Both keys feed one list, so a range takes two tests: above {"Speed": 0.1}
                    // with below {"Speed": 0.5} gives {Speed, true, 0.1} and {Speed, false, 0.5}.
                    out.floats.push_back({p.key(), k.key() == "above", threshold});
                }
            } else if (k.key() == "atEnd") {
                if (!k->is_boolean()) return error(f, "must be true or false");
                out.atEnd = k->get<bool>();
            } else {
                return error(field, fmt::format("unknown field {}", quoteName(k.key())));
            }
        }
        if (out.from.empty()) return error(field + ".from", "is missing");
        // out.to starts at 0, a valid state index, so a missing target can only be noticed in the
        // JSON itself.
        if (!t.contains("to")) return error(field + ".to", "is missing");
        // An empty above or below object adds no test and atEnd false asks for nothing, so a
        // transition with only those is refused here; it would otherwise have no condition at all.
        if (out.trigger.empty() && out.floats.empty() && !out.atEnd)
            return error(field, "needs a trigger, a float test (above, below) or atEnd");
        // Appended only once fully checked, and in list order, which decides between transitions
        // that hold at the same time.
        out_.transitions.push_back(std::move(out));
        return std::nullopt;
    }

    ContentError error(const std::string& field, const std::string& what) const {
        return ContentError{fmt::format("{}{}: {}", where_, field, what)};
    }
    ContentError noState(const std::string& field, const std::string& name) const {
        return error(field, fmt::format("no state named {}", quoteName(name)));
    }

    std::string where_;
    AnimatorController& out_;
};

}  // namespace

std::optional<ContentError> readAnimator(const std::string& file, const json& entry,
                                         AnimatorController& out) {
    return AnimatorReader(file, out).read(entry);
}

// Stops at the first name not found, leaving earlier states bound. The table owns the clips, so it
// must outlive the use of these pointers.
std::optional<ContentError> findAnimatorClips(AnimatorController& animator, const std::string& file,
                                              const AssetTable& assets) {
    for (AnimatorController::State& s : animator.states) {
        s.clip = assets.animation(s.clipName);
        if (!s.clip)
            return ContentError{fmt::format(
                "{}: animators.{}.states.{}.clip: no animation clip "
                "named {}",
                file, shortText(animator.name), shortText(s.name), quoteName(s.clipName))};
    }
    return std::nullopt;
}

}  // namespace pounce

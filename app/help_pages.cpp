/*
 * Answers a help request from three sources: the topic table for the list, a generated reference
 * for scripts, and the built-in pages for other topics. Normal output goes to `out`, while an
 * unknown topic is told on `err`.
 */
#include "help_pages.h"

#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "nearest_name.h"
#include "play.h"

namespace pounce::app {

namespace {

struct Topic {
    std::string_view name;
    std::string_view about;
};

// The list and the unknown-topic message both read this table, but the page lookup does not: a
// topic added here also needs a page in helpDocs().
constexpr Topic kTopics[] = {
    {"scripts", "the scenario script language: commands, values, headers (docs/scripts.md)"},
    {"trace", "the --trace records and the --summary file (docs/trace.md)"},
    {"sweep", "a sweep's folder: its files, a run's record, summary.csv (docs/sweep.md)"},
    {"exit-codes", "what each exit status means (docs/exit-codes.md)"},
};

}  // namespace

int help(const std::string& topic, std::ostream& out, std::ostream& err) {
    if (topic.empty()) {
        out << "pounce help TOPIC shows a reference page:\n";
        for (const Topic& t : kTopics)
            out << fmt::format("  {:<12}{}\n", t.name, t.about);
        return 0;
    }
    if (topic == "scripts") {
        out << scriptReference();
        return 0;
    }
    if (auto page = helpDocs().find(topic); page != helpDocs().end()) {
        out << page->second;
        return 0;
    }
    std::vector<std::string> names;
    for (const Topic& t : kTopics)
        names.emplace_back(t.name);
    // Joined as "scripts, trace, sweep, exit-codes".
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "" : ", ") + n;
    err << fmt::format("pounce help: unknown topic \"{}\"{} (topics: {})\n", topic,
                       nearestHint(topic, names), list);
    return 2;
}

}  // namespace pounce::app

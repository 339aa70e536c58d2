#pragma once
// `pounce help`: the reference pages, each also a file under docs/.
#include <map>
#include <ostream>
#include <string>

namespace pounce::app {

// The pages kept under docs/ as they are, by topic (built into the command).
const std::map<std::string, std::string, std::less<>>& helpDocs();

// `pounce help [TOPIC]`: the topics with what each holds (exit 0), a page (exit 0), or an
// unknown topic told with the nearest one (exit 2).
int help(const std::string& topic, std::ostream& out, std::ostream& err);

}  // namespace pounce::app

#pragma once
// Splits a script line into tokens: whitespace separates, double quotes group (and stay in the
// token's raw text), parentheses group a vector literal, and '#' outside quotes starts a comment.
#include <optional>
#include <string>
#include <vector>

namespace pounce::script {

struct Token {
    std::string raw;  // as written, quotes included
    bool quoted() const { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }
    // The token without its surrounding quotes.
    std::string text() const { return quoted() ? raw.substr(1, raw.size() - 2) : raw; }
};

// Tokens of one line, or an error message (an unclosed quote or parenthesis).
std::optional<std::string> tokenize(const std::string& line, std::vector<Token>& out);

}  // namespace pounce::script

#pragma once
// Splits a script line into tokens: whitespace separates, double quotes group (and stay in the
// token's raw text), parentheses and square brackets group a vector or list literal, and '#'
// outside quotes starts a comment. Inside quotes a backslash escapes: \" \\ \n \t.
#include <string>
#include <vector>

#include "engine/result.h"

namespace pounce::script {

struct Token {
    std::string raw;  // as written, quotes and escapes included
    // The whole token is one double-quoted string.
    bool quoted() const;
    // A quoted token's text with its escapes resolved; any other token as written.
    std::string text() const;
};

// The text of a double-quoted string starting at `raw[at]`; `end` is set just past its closing
// quote. A failure when no quote starts there, the quote is not closed or an escape is unknown.
Result<std::string> readQuoted(const std::string& raw, std::size_t at, std::size_t& end);

// A text as a double-quoted string with escapes, so that it reads back the same.
std::string quote(const std::string& text);

// Tokens of one line, or why it has none (an unclosed quote, parenthesis or bracket, or an
// unknown escape).
Result<std::vector<Token>> tokenize(const std::string& line);

}  // namespace pounce::script

#pragma once
// Splits a script line into tokens: whitespace separates, double quotes group (and stay in the
// token's raw text), parentheses and square brackets group a vector or list literal, and '#'
// outside quotes starts a comment. Inside quotes a backslash escapes: \" \\ \n \t.
#include <optional>
#include <string>
#include <vector>

namespace pounce::script {

struct Token {
    std::string raw;  // as written, quotes and escapes included
    // The whole token is one double-quoted string.
    bool quoted() const;
    // A quoted token's text with its escapes resolved; any other token as written.
    std::string text() const;
};

// The text of a double-quoted string starting at `raw[at]`; `end` is set just past its closing
// quote. Nothing when the quote is not closed or an escape is unknown (`error` says which).
std::optional<std::string> readQuoted(const std::string& raw, std::size_t at, std::size_t& end,
                                      std::string* error = nullptr);

// A text as a double-quoted string with escapes, so that it reads back the same.
std::string quote(const std::string& text);

// Tokens of one line, or an error message (an unclosed quote, parenthesis or bracket, or an
// unknown escape).
std::optional<std::string> tokenize(const std::string& line, std::vector<Token>& out);

}  // namespace pounce::script

/*
 * Cuts a script line into tokens and resolves quoted strings. readQuoted holds the rules for
 * quotes and escapes: tokenize uses it to find where a string ends, and Token uses it again later
 * to get the text. Tokens keep their raw spelling in between, so a quoted "12" can still be told
 * from a bare 12.
 */
#include "script/tokenizer.h"

#include <cctype>

#include "engine/value.h"

namespace pounce::script {

Result<std::string> readQuoted(const std::string& raw, std::size_t at, std::size_t& end) {
    if (at >= raw.size() || raw[at] != '"') return failure("a double quote is expected");
    std::string text;
    for (std::size_t i = at + 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            end = i + 1;
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // Steps from the backslash to the escaped character. A text that ends on the backslash
        // leaves the loop and is reported as an unclosed quote.
        if (++i >= raw.size()) break;
        switch (raw[i]) {
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            default:
                return failure(std::string("unknown escape \\") + raw[i] +
                               " (known: \\\" \\\\ \\n \\t)");
        }
    }
    return failure("a double quote is not closed");
}

std::string quote(const std::string& text) {
    // Relies on Value writing strings with the escapes that readQuoted accepts; the two have to
    // change together.
    return Value(text).toLiteral();
}

bool Token::quoted() const {
    std::size_t end = 0;
    // The end must match as well: "a"b starts with a quoted string but is not one as a whole.
    return readQuoted(raw, 0, end) && end == raw.size();
}

std::string Token::text() const {
    std::size_t end = 0;
    if (auto t = readQuoted(raw, 0, end); t && end == raw.size()) return *t;
    return raw;
}

// The line `put (1, 2) "a b" # x` gives three tokens: `put`, `(1, 2)` and `"a b"` with its quotes.
Result<std::vector<Token>> tokenize(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= n || line[i] == '#') break;
        std::string raw;
        std::string open;  // the brackets still open, innermost last
        while (i < n) {
            const char c = line[i];
            if (c == '"') {
                std::size_t end = 0;
                // The decoded text is thrown away; the call finds the end and rejects bad escapes.
                // Copying the string whole keeps brackets, blanks and "#" inside it from being
                // read as syntax.
                if (auto text = readQuoted(line, i, end); !text) return failure(text.error());
                raw += line.substr(i, end - i);
                i = end;
                continue;
            }
            if (c == '(' || c == '[') {
                open += c;
            } else if (c == ')' || c == ']') {
                // The closing character must match the innermost open one, so "(1, [2)" fails at
                // ")" although a parenthesis is open.
                const char want = c == ')' ? '(' : '[';
                if (open.empty() || open.back() != want)
                    return failure(std::string("a ") + (c == ')' ? "parenthesis" : "bracket") +
                                   " closes what it did not open");
                open.pop_back();
            } else if (open.empty() && (std::isspace(static_cast<unsigned char>(c)) || c == '#')) {
                // Reached outside brackets alone, so "(1, 2)" stays one token. In "a#b" the token
                // ends at "a", and the outer loop then meets "#" and stops.
                break;
            }
            raw += c;
            ++i;
        }
        if (!open.empty())
            return failure(std::string("a ") + (open.back() == '(' ? "parenthesis" : "bracket") +
                           " is not closed");
        out.push_back({raw});
    }
    return out;
}

}  // namespace pounce::script

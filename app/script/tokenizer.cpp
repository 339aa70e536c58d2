#include "script/tokenizer.h"

#include <cctype>

namespace pounce::script {

std::optional<std::string> tokenize(const std::string& line, std::vector<Token>& out) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= n || line[i] == '#') break;
        std::string raw;
        bool inQuote = false;
        int depth = 0;
        while (i < n) {
            const char c = line[i];
            if (inQuote) {
                raw += c;
                if (c == '\\' && i + 1 < n) {
                    raw += line[++i];
                } else if (c == '"') {
                    inQuote = false;
                }
                ++i;
                continue;
            }
            if (c == '"')
                inQuote = true;
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (depth == 0 && (std::isspace(static_cast<unsigned char>(c)) || c == '#'))
                break;
            raw += c;
            ++i;
        }
        if (inQuote) return "a double quote is not closed";
        if (depth != 0) return "a parenthesis is not closed";
        out.push_back({raw});
    }
    return std::nullopt;
}

}  // namespace pounce::script

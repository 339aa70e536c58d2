#include "engine/content_json.h"

#include <fmt/format.h>

#include "engine/content_files.h"
#include "engine/short_text.h"

namespace pounce {

using nlohmann::json;

namespace {

// Nesting beyond this is refused before the JSON library sees the text: its copies, dumps and
// comparisons recurse, and so do object trees.
constexpr int kMaxJsonDepth = 512;

// The byte offset at which brackets first nest deeper than kMaxJsonDepth, if they do.
std::optional<std::size_t> tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string quoteJson(const json& j) {
    return shortText(j.dump(-1, ' ', false, json::error_handler_t::replace));
}
std::string quoteName(std::string_view name) {
    return "\"" + shortText(name) + "\"";
}

std::string jsonReason(const json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != what.npos)
        what = what.substr(close + 2);
    return shortText(what);
}

ParseOutcome parseJson(const std::string& text, const std::string& file) {
    ParseOutcome out;
    if (auto at = tooDeep(text)) {
        out.error = ContentError{fmt::format("{}: bad JSON at {}: nested deeper than {} levels",
                                             file, lineColumn(text, *at), kMaxJsonDepth)};
        return out;
    }
    try {
        out.doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Keep the parser's reason; the position is given once, as line and column.
        if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
        if (auto pos = what.find(": ");
            what.rfind("parse error at", 0) == 0 && pos != std::string::npos)
            what = what.substr(pos + 2);
        out.error =
            ContentError{fmt::format("{}: bad JSON at {}: {}", file,
                                     lineColumn(text, e.byte ? e.byte - 1 : 0), shortText(what))};
    } catch (const json::exception& e) {
        // A number beyond double's range, and whatever else the library may refuse.
        out.error = ContentError{fmt::format("{}: bad JSON: {}", file, jsonReason(e))};
    }
    return out;
}

// Reads one file of the folder; `what` names it in the error ("the build list").
std::optional<ContentError> readFile(const std::filesystem::path& file, std::string& text,
                                     std::string_view what) {
    std::string why;
    switch (readContentFile(file, text, why)) {
        case FileRead::Ok:
            return std::nullopt;
        case FileRead::CannotOpen:
            return ContentError{fmt::format("{}: cannot read {}", file.string(), what)};
        case FileRead::Refused:
            break;
    }
    return ContentError{fmt::format("{}: {}", file.string(), why)};
}

std::string lineColumn(const std::string& text, std::size_t offset) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

}  // namespace pounce
